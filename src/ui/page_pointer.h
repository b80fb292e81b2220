#pragma once

#include <QWidget>

namespace varnolt::ui {

// A page's mouse pointer: the whole page shows one of these.
enum class Pointer { Default = 0, Hourglass = 11, Hand = 99 };

// Each page shows one pointer over its whole surface, its controls included.
void SetPagePointer(QWidget* page, Pointer pointer);
Pointer PagePointer(const QWidget* page);

// Shows the hourglass over the page while it lives, then the default pointer, however the
// work in between ends.
class HourglassWhile {
 public:
  explicit HourglassWhile(QWidget* page) : page_(page) { SetPagePointer(page_, Pointer::Hourglass); }
  ~HourglassWhile() { SetPagePointer(page_, Pointer::Default); }
  HourglassWhile(const HourglassWhile&) = delete;
  HourglassWhile& operator=(const HourglassWhile&) = delete;

 private:
  QWidget* page_;
};

// Makes HAND-M.CUR of the program's folder the page's hand pointer. Without a readable
// file the hand is the platform's pointing hand.
void LoadPageHandCursor(QWidget* page);

}  // namespace varnolt::ui
