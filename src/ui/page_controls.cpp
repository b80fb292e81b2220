#include "ui/page_controls.h"

#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <utility>

#include "app/application.h"
#include "ui/twips.h"

namespace varnolt::ui {
namespace {

// Remembers which entry was selected when a mouse button went down on the list, so that
// the click can tell a new choice (already handled by the selection change) from a
// click on the entry that was selected before.
class SelectionAtPress final : public QObject {
 public:
  explicit SelectionAtPress(QListWidget* list) : QObject(list), list_(list) {
    list->viewport()->installEventFilter(this);
  }

  // True when the click is on the entry that was selected as its button went down; each
  // press answers one click.
  bool takeClickOnSelected(const QListWidgetItem* clicked) {
    return clicked && std::exchange(selected_, nullptr) == clicked;
  }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::MouseButtonPress) {
      const QList<QListWidgetItem*> selected = list_->selectedItems();
      selected_ = selected.isEmpty() ? nullptr : selected.front();
    }
    return false;
  }

 private:
  QListWidget* list_;
  const QListWidgetItem* selected_ = nullptr;
};

}  // namespace

QLabel* MakeLabel(QWidget* parent, const char* name, const QString& caption) {
  auto* label = MakeControl<QLabel>(parent, name);
  label->setText(caption);
  return label;
}

QGroupBox* MakeFrame(QWidget* parent, const char* name, const QString& caption) {
  auto* frame = MakeControl<QGroupBox>(parent, name);
  frame->setTitle(caption);
  return frame;
}

QPushButton* MakeButton(QWidget* parent, const char* name, const QString& caption) {
  auto* button = MakeControl<QPushButton>(parent, name);
  button->setText(caption);
  button->setFont(PageFont(kButtonFontPoints));
  return button;
}

void LabelControl(QLabel* label, QWidget* control) {
  label->setBuddy(control);
  // A list is announced by its accessible name alone; the buddy does not reach it.
  control->setAccessibleName(label->text());
}

void OnClick(QPushButton* button, std::function<void()> handler) {
  // Return and Enter press the button that has the focus, as Space does: outside a
  // dialog a push button takes neither unless it is an auto-default one.
  button->setAutoDefault(true);
  QObject::connect(button, &QPushButton::clicked, button,
                   [handler = std::move(handler)] { app::RunUntrappedHandler(handler); });
}

void OnChoose(QListWidget* list, std::function<void()> handler) {
  auto* press = new SelectionAtPress(list);
  const auto run = [handler = std::move(handler)] { app::RunUntrappedHandler(handler); };
  QObject::connect(list, &QListWidget::itemSelectionChanged, list, [list, run] {
    if (!list->selectedItems().isEmpty()) run();
  });
  QObject::connect(list, &QListWidget::itemClicked, list, [press, run](QListWidgetItem* item) {
    if (press->takeClickOnSelected(item)) run();
  });
}

}  // namespace varnolt::ui
