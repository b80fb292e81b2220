#pragma once

#include <QListWidget>

#include "ui/list_box.h"

namespace varnolt::ui {

// A page's list widget as the core sees it.
class QtListBox final : public ListBox {
 public:
  explicit QtListBox(QListWidget* list) : list_(list) {}

  int count() const override { return list_->count(); }
  std::string text(int index) const override { return list_->item(index)->text().toStdString(); }
  void addItem(const std::string& text) override { list_->addItem(QString::fromStdString(text)); }
  void removeItem(int index) override { delete list_->takeItem(index); }
  void clear() override { list_->clear(); }
  // The one selected entry, wherever the focus is: Ctrl with an arrow key moves the focus
  // of a field list away from it without changing the choice.
  int selectedIndex() const override {
    const QList<QListWidgetItem*> selected = list_->selectedItems();
    return selected.isEmpty() ? -1 : list_->row(selected.front());
  }

 private:
  QListWidget* list_;
};

}  // namespace varnolt::ui
