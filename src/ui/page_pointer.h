#pragma once

#include <QWidget>

#include "core/pointer.h"

namespace varnolt::ui {

// Each page shows one pointer over its whole surface, its controls included.
void SetPagePointer(QWidget* page, core::Pointer pointer);
core::Pointer PagePointer(const QWidget* page);

// Makes HAND-M.CUR of the program's folder the page's hand pointer. Without a readable
// file the hand is the platform's pointing hand.
void LoadPageHandCursor(QWidget* page);

}  // namespace varnolt::ui
