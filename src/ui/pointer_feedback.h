#pragma once

#include <QList>
#include <QWidget>

namespace varnolt::ui {

// The page's hover feedback: the hand over the given push buttons, the arrow over the
// given surfaces (the page itself, frames, fields, lists). Moving over any other control
// leaves the pointer as it was, and the hourglass stays until its command clears it.
void InstallPointerFeedback(QWidget* page, const QList<QWidget*>& handControls,
                            const QList<QWidget*>& defaultSurfaces);

}  // namespace varnolt::ui
