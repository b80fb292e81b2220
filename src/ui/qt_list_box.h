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
  int selectedIndex() const override {
    const QListWidgetItem* item = list_->currentItem();
    return item && item->isSelected() ? list_->row(item) : -1;
  }

 private:
  QListWidget* list_;
};

}  // namespace varnolt::ui
