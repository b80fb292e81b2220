#include "ui/pointer_feedback.h"

#include <QEvent>
#include <QGroupBox>
#include <QHash>
#include <QMouseEvent>

#include "ui/page_pointer.h"

namespace varnolt::ui {
namespace {

// Owned by its page. Watches the listed controls and decides by the control under the
// mouse, since a move ignored by a push button travels on to its frame and the page.
class PointerFeedback final : public QObject {
 public:
  explicit PointerFeedback(QWidget* page) : QObject(page), page_(page) {}

  void watch(QWidget* control, Pointer pointer) {
    pointers_.insert(control, pointer);
    control->setMouseTracking(true);
    control->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Enter || event->type() == QEvent::MouseMove) {
      const auto* pointerEvent = static_cast<const QSinglePointEvent*>(event);
      follow(controlAt(static_cast<QWidget*>(watched)->mapTo(page_, pointerEvent->position().toPoint())));
    }
    return false;
  }

 private:
  // The page itself, or the control (a child of the page or of a frame) whose part is there.
  QWidget* controlAt(QPoint where) const {
    QWidget* widget = page_->childAt(where);
    if (!widget) return page_;
    while (widget->parentWidget() != page_ && !qobject_cast<QGroupBox*>(widget->parentWidget())) {
      widget = widget->parentWidget();
    }
    return widget;
  }

  void follow(QWidget* control) {
    const auto pointer = pointers_.constFind(control);
    if (pointer == pointers_.constEnd()) return;
    const Pointer now = PagePointer(page_);
    if (now == Pointer::Hourglass || now == *pointer) return;
    SetPagePointer(page_, *pointer);
  }

  QWidget* page_;
  QHash<const QWidget*, Pointer> pointers_;
};

}  // namespace

void InstallPointerFeedback(QWidget* page, const QList<QWidget*>& handControls,
                            const QList<QWidget*>& defaultSurfaces) {
  auto* feedback = new PointerFeedback(page);
  for (QWidget* control : handControls) feedback->watch(control, Pointer::Hand);
  for (QWidget* surface : defaultSurfaces) feedback->watch(surface, Pointer::Default);
  SetPagePointer(page, Pointer::Default);
}

}  // namespace varnolt::ui
