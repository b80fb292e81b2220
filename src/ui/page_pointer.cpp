#include "ui/page_pointer.h"

#include <QVariant>

namespace varnolt::ui {
namespace {
constexpr const char* kPointerProperty = "varnoltPointer";
}

void SetPagePointer(QWidget* page, core::Pointer pointer) {
  page->setProperty(kPointerProperty, static_cast<int>(pointer));
  switch (pointer) {
    case core::Pointer::Default:
      page->setCursor(Qt::ArrowCursor);
      break;
    case core::Pointer::Hourglass:
      page->setCursor(Qt::WaitCursor);
      break;
    case core::Pointer::Hand:
      page->setCursor(Qt::PointingHandCursor);
      break;
  }
}

core::Pointer PagePointer(const QWidget* page) {
  return static_cast<core::Pointer>(page->property(kPointerProperty).toInt());
}

}  // namespace varnolt::ui
