#pragma once

#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QWidget>

#include "join/join_page.h"
#include "ui/qt_list_box.h"

namespace varnolt::ui {

// The join page's widgets as the join run reaches them. Borrows the widgets; lives for
// one run.
class JoinPageAdapter final : public join::JoinPage {
 public:
  struct Widgets {
    QWidget* page;
    QListWidget* list1;
    QListWidget* list2;
    QListWidget* list3;
    QListWidget* list4;
    QLineEdit* suffix;
    QProgressBar* progress;
  };

  explicit JoinPageAdapter(const Widgets& widgets);

  core::ListBox& list1() override { return list1_; }
  core::ListBox& list2() override { return list2_; }
  core::ListBox& list3() override { return list3_; }
  core::ListBox& list4() override { return list4_; }
  std::string suffixText() const override;
  void setProgress(double percent) override;
  void setPointer(core::Pointer pointer) override;
  core::Login login() override;

 private:
  Widgets widgets_;
  QtListBox list1_;
  QtListBox list2_;
  QtListBox list3_;
  QtListBox list4_;
};

}  // namespace varnolt::ui
