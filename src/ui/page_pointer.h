#pragma once

#include <QCursor>
#include <QWidget>

#include "core/pointer.h"

namespace varnolt::ui {

// Each page shows one pointer over its whole surface.
void SetPagePointer(QWidget* page, core::Pointer pointer);
core::Pointer PagePointer(const QWidget* page);

}  // namespace varnolt::ui
