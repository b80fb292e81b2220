#pragma once

#include <QObject>
#include <QPersistentModelIndex>
#include <functional>
#include <string>
#include <vector>

class QListWidget;
class QListWidgetItem;
class QWidget;

namespace varnolt::ui {

// Lets a field list give several key fields. The selected entry is the first; Ctrl+click,
// or Ctrl+Space on the entry with the focus, adds another (or takes it back), numbered in
// the order chosen, and Ctrl with an arrow key moves the focus without choosing. A plain
// click or arrow key chooses one field, as ever. The numbers show beside the entries once
// there are two.
class KeyFieldPicker final : public QObject {
 public:
  // changed runs after every change of the chosen fields.
  KeyFieldPicker(QListWidget* list, std::function<void()> changed);

  // The chosen fields' texts: the selected entry, then the added ones in their order.
  std::vector<std::string> fields() const;
  // The entry's place among the chosen fields, from 1; 0 for an entry not chosen.
  int pairNumber(const QModelIndex& index) const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void toggle(const QModelIndex& index);
  bool moveFocus(int key);
  void forgetAdded();

  QListWidget* list_;
  // Kept apart from the list: a list being destroyed still sends its viewport's events
  // here, and may no longer be asked for it.
  QWidget* viewport_;
  std::function<void()> changed_;
  std::vector<QPersistentModelIndex> added_;
  // The release that ends a Ctrl+click belongs to it, not to the list.
  bool swallowRelease_ = false;
};

}  // namespace varnolt::ui
