/*
 * Lets a list widget give an ordered set of key fields: the selected entry is field 1, and added_
 * holds the Ctrl-chosen ones as persistent indexes, which fields() skips once invalid. Event
 * filters turn Ctrl+click and Ctrl+Space into toggle() and Ctrl with a moving key into
 * moveFocus(), and a delegate paints each entry's number from pairNumber(). Any plain selection
 * change, reset or row removal empties added_ and runs changed_.
 */
#include "ui/key_field_picker.h"

#include <QKeyEvent>
#include <QListWidget>
#include <QMouseEvent>
#include <QStyledItemDelegate>
#include <algorithm>

#include "app/application.h"

namespace varnolt::ui {
namespace {

// Draws each chosen field's number before its text; the entry's own text is untouched.
class PairNumberDelegate final : public QStyledItemDelegate {
 public:
  PairNumberDelegate(const KeyFieldPicker& picker, QObject* parent)
      : QStyledItemDelegate(parent), picker_(picker) {}

 protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
    QStyledItemDelegate::initStyleOption(option, index);
    const int number = picker_.pairNumber(index);
    // A lone selection is drawn plain; with "ID" selected and "CODE" added, the entries read "1
    // ID" and "2  CODE".
    if (number > 0 && picker_.fields().size() > 1) option->text = QString("%1  %2").arg(number).arg(option->text);
  }

 private:
  const KeyFieldPicker& picker_;
};

}  // namespace

KeyFieldPicker::KeyFieldPicker(QListWidget* list, std::function<void()> changed)
    : QObject(list), list_(list), viewport_(list->viewport()), changed_(std::move(changed)) {
  list->setItemDelegate(new PairNumberDelegate(*this, list));
  list->installEventFilter(this);
  // Mouse presses reach the viewport, not the list, so clicks are filtered there and keys on the
  // list itself.
  viewport_->installEventFilter(this);
  // A plain choice, a refill or an emptied list leaves one field chosen, or none.
  connect(list, &QListWidget::itemSelectionChanged, this, [this] { forgetAdded(); });
  connect(list->model(), &QAbstractItemModel::modelReset, this, [this] { forgetAdded(); });
  connect(list->model(), &QAbstractItemModel::rowsRemoved, this, [this] { forgetAdded(); });
}

std::vector<std::string> KeyFieldPicker::fields() const {
  std::vector<std::string> texts;
  const QList<QListWidgetItem*> selected = list_->selectedItems();
  if (selected.isEmpty()) return texts;
  texts.push_back(selected.front()->text().toStdString());
  for (const QPersistentModelIndex& index : added_) {
    if (index.isValid()) texts.push_back(index.data().toString().toStdString());
  }
  return texts;
}

int KeyFieldPicker::pairNumber(const QModelIndex& index) const {
  const QList<QListWidgetItem*> selected = list_->selectedItems();
  if (selected.isEmpty()) return 0;
  // The added entries follow from 2 in the order chosen, so the third one added gives 4.
  if (list_->indexFromItem(selected.front()) == index) return 1;
  const auto found = std::find(added_.begin(), added_.end(), QPersistentModelIndex(index));
  return found == added_.end() ? 0 : static_cast<int>(found - added_.begin()) + 2;
}

bool KeyFieldPicker::eventFilter(QObject* watched, QEvent* event) {
  if (watched == viewport_) {
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) {
      auto* mouse = static_cast<QMouseEvent*>(event);
      if (mouse->button() != Qt::LeftButton || !(mouse->modifiers() & Qt::ControlModifier)) return false;
      const QModelIndex index = list_->indexAt(mouse->position().toPoint());
      // Set even off any entry, so the matching release is swallowed and the list never sees half
      // a click.
      swallowRelease_ = true;
      if (index.isValid()) app::RunUntrappedHandler([&] { toggle(index); });
      // Returning true keeps the list from changing its selection, which would empty added_.
      return true;
    }
    if (event->type() == QEvent::MouseButtonRelease && swallowRelease_) {
      swallowRelease_ = false;
      return true;
    }
    return false;
  }
  if (watched == list_ && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (!(key->modifiers() & Qt::ControlModifier)) return false;
    if (key->key() == Qt::Key_Space) {
      if (list_->currentIndex().isValid()) app::RunUntrappedHandler([&] { toggle(list_->currentIndex()); });
      return true;
    }
    return moveFocus(key->key());
  }
  return false;
}

void KeyFieldPicker::toggle(const QModelIndex& index) {
  // NoUpdate moves the focus without touching the selection, so added_ survives.
  list_->selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
  if (list_->selectedItems().isEmpty()) {
    // The first field is chosen as a plain click would.
    list_->setCurrentRow(index.row());
    return;
  }
  // Field 1 itself can be neither added nor taken back.
  if (pairNumber(index) == 1) return;
  const auto found = std::find(added_.begin(), added_.end(), QPersistentModelIndex(index));
  if (found == added_.end()) {
    added_.emplace_back(index);
  } else {
    added_.erase(found);
  }
  // Repainting redraws every number, since taking one back renumbers those after it.
  viewport_->update();
  changed_();
}

bool KeyFieldPicker::moveFocus(int key) {
  const int rows = list_->count();
  if (rows == 0) return false;
  const int current = std::max(list_->currentRow(), 0);
  // Rows that fit the viewport, from the first row's height, at least 1: a 200-pixel viewport of
  // 20-pixel rows pages by 10.
  const int page = std::max(1, viewport_->height() / std::max(1, list_->sizeHintForRow(0)));
  int row;
  switch (key) {
    case Qt::Key_Up: row = current - 1; break;
    case Qt::Key_Down: row = current + 1; break;
    case Qt::Key_PageUp: row = current - page; break;
    case Qt::Key_PageDown: row = current + page; break;
    case Qt::Key_Home: row = 0; break;
    case Qt::Key_End: row = rows - 1; break;
    default: return false;
  }
  const QModelIndex index = list_->model()->index(std::clamp(row, 0, rows - 1), 0);
  list_->selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
  list_->scrollTo(index);
  return true;
}

void KeyFieldPicker::forgetAdded() {
  // changed_ runs even if added_ was already empty, as the selected field may have changed.
  added_.clear();
  changed_();
}

}  // namespace varnolt::ui
