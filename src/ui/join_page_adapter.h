#pragma once

#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QWidget>
#include <functional>

#include "ui/join_page.h"
#include "ui/qt_list_box.h"

namespace varnolt::ui {

// The join page's widgets as the join run reaches them. Borrows the widgets; lives for
// one run.
class JoinPageAdapter final : public JoinPage {
 public:
  struct Widgets {
    QWidget* page;
    QListWidget* list1;
    QListWidget* list2;
    QListWidget* list3;
    QListWidget* list4;
    QLineEdit* suffix;
    QProgressBar* progress;
    const bool* closing;  // the page's own flag, set when the user closes it
    std::function<JoinChoices()> choices;
    std::function<std::string()> refusedChoice;
  };

  explicit JoinPageAdapter(const Widgets& widgets);

  ListBox& list1() override { return list1_; }
  ListBox& list2() override { return list2_; }
  ListBox& list3() override { return list3_; }
  ListBox& list4() override { return list4_; }
  std::string suffixText() const override;
  void setProgress(double percent) override;
  void setPointer(Pointer pointer) override;
  core::Login login() override;
  JoinChoices choices() const override { return widgets_.choices ? widgets_.choices() : JoinChoices{}; }
  std::string refusedChoice() const override { return widgets_.refusedChoice ? widgets_.refusedChoice() : std::string(); }
  bool closing() const override { return *widgets_.closing; }

 private:
  Widgets widgets_;
  QtListBox list1_;
  QtListBox list2_;
  QtListBox list3_;
  QtListBox list4_;
};

}  // namespace varnolt::ui
