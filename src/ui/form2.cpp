#include "ui/form2.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QScopedValueRollback>

#include "app/application.h"
#include "app/context.h"
#include "app/staging_location.h"
#include "app/window_helpers.h"
#include "core/procedure_trap.h"
#include "oracle/catalogue.h"
#include "ui/page_pointer.h"
#include "ui/form1.h"
#include "ui/join_page_adapter.h"
#include "ui/page_controls.h"
#include "ui/pages.h"
#include "ui/pointer_feedback.h"
#include "ui/start_joining.h"
#include "ui/qt_list_box.h"
#include "ui/twips.h"

namespace varnolt::ui {
Form2::Form2(QWidget* parent) : QWidget(parent) {
  setObjectName("Form2");
  buildControls();
}

void Form2::buildControls() {
  setFixedSize(TwipsToPixels(6360, this), TwipsToPixels(6285, this));
  setFont(PageFont());

  fraTables = MakeFrame(this, "fraTables", "Oracle #1");
  PlaceInTwips(fraTables, 120, 120, 6120, 2055);
  Label3 = MakeLabel(fraTables, "Label3", "Select Table to Join");
  PlaceInTwips(Label3, 240, 300, 1815, 255);
  List1 = MakeControl<QListWidget>(fraTables, "List1");
  PlaceInTwips(List1, 240, 600, 2730, 1185);
  Label2 = MakeLabel(fraTables, "Label2", "Select Common Field to Join By:");
  PlaceInTwips(Label2, 3120, 300, 2775, 255);
  List2 = MakeControl<QListWidget>(fraTables, "List2");
  PlaceInTwips(List2, 3120, 600, 2730, 1185);

  Frame1 = MakeFrame(this, "Frame1", "Oracle #2");
  PlaceInTwips(Frame1, 120, 2200, 6120, 2055);
  Label1 = MakeLabel(Frame1, "Label1", "Select Table to Join");
  PlaceInTwips(Label1, 240, 300, 1935, 255);
  List3 = MakeControl<QListWidget>(Frame1, "List3");
  PlaceInTwips(List3, 240, 600, 2730, 1185);
  Label4 = MakeLabel(Frame1, "Label4", "Select Common Field to Join By:");
  PlaceInTwips(Label4, 3120, 300, 2775, 255);
  List4 = MakeControl<QListWidget>(Frame1, "List4");
  PlaceInTwips(List4, 3120, 600, 2730, 1185);

  Frame2 = MakeFrame(this, "Frame2", "Options");
  PlaceInTwips(Frame2, 120, 4300, 6120, 855);
  Label5 = MakeLabel(Frame2, "Label5", "Duplicate field names will have this text added to end:");
  PlaceInTwips(Label5, 240, 360, 4815, 255);
  Text1 = MakeControl<QLineEdit>(Frame2, "Text1");
  Text1->setText("1");
  PlaceInTwips(Text1, 5040, 330, 855, 330);

  PushButton5 = MakeButton(this, "PushButton5", "< Back");
  PlaceInTwips(PushButton5, 120, 5250, 1680, 405);
  PushButton2 = MakeButton(this, "PushButton2", "Start Joining");
  PlaceInTwips(PushButton2, 1920, 5250, 4320, 405);
  ProgressBar1 = MakeControl<QProgressBar>(this, "ProgressBar1");
  ProgressBar1->setRange(0, 100);
  ProgressBar1->setValue(0);
  ProgressBar1->setTextVisible(false);
  PlaceInTwips(ProgressBar1, 120, 5760, 6120, 405);

  LabelControl(Label3, List1);
  LabelControl(Label2, List2);
  LabelControl(Label1, List3);
  LabelControl(Label4, List4);
  LabelControl(Label5, Text1);

  QWidget::setTabOrder(List1, List2);
  QWidget::setTabOrder(List2, List4);
  QWidget::setTabOrder(List4, List3);
  QWidget::setTabOrder(List3, Text1);
  QWidget::setTabOrder(Text1, PushButton2);
  QWidget::setTabOrder(PushButton2, PushButton5);
  InstallPointerFeedback(this, {PushButton2, PushButton5}, {this, fraTables, Frame1, Frame2, List1, List3});

  OnChoose(List1, [this] { List1_Click(); });
  OnChoose(List3, [this] { List3_Click(); });
  OnClick(PushButton2, [this] { PushButton2_Click(); });
  OnClick(PushButton5, [this] { PushButton5_Click(); });
}

void Form2::Form_Load() {
  loaded_ = true;
  app::UseSystemFaceColour(this);
  setWindowIcon(app::ApplicationIcon());
  app::CenterOnScreen(this);
  LoadPageHandCursor(this);
  setWindowTitle(core::kApplicationTitle);
  List1->clear();
  List3->clear();
  FillTableList(List1);
  FillTableList(List3);
}

// Lists the schema's tables, yielding after each name so the page repaints meanwhile.
void Form2::FillTableList(QListWidget* list) {
  core::ThrottledYield yield(app::eventYield());
  for (const std::string& name : oracle::TableNames(form1().login())) {
    yield();
    list->addItem(QString::fromStdString(name));
  }
}

void Form2::FillFieldList(QListWidget* tableList, QListWidget* fieldList) {
  SetPagePointer(this, Pointer::Hourglass);
  try {
    const int index = QtListBox(tableList).selectedIndex();
    if (index >= 0) {
      const auto names = oracle::TableColumnNames(form1().login(), tableList->item(index)->text().toStdString());
      fieldList->clear();
      for (const std::string& name : names) fieldList->addItem(QString::fromStdString(name));
    }
  } catch (...) {
    SetPagePointer(this, Pointer::Default);
    throw;
  }
  SetPagePointer(this, Pointer::Default);
}

void Form2::List1_Click() { FillFieldList(List1, List2); }
void Form2::List3_Click() { FillFieldList(List3, List4); }

void Form2::PushButton2_Click() {
  if (joining_) return;
  const QScopedValueRollback<bool> running(joining_, true);
  closing_ = false;
  JoinPageAdapter page({this, List1, List2, List3, List4, Text1, ProgressBar1, &closing_});
  StartJoining(page, app::dialogs(), app::eventYield(),
               app::StagingFilePath(app::applicationFolder()).toStdString());
}

void Form2::PushButton5_Click() {
  if (joining_) return;
  core::ProcedureTrap trap(app::dialogs(), "Form2.PushButton5_Click");
  trap.run(100, [] { ShowPage(form1()); });
  trap.run(102, [this] { hide(); });
}

void Form2::closeEvent(QCloseEvent* event) {
  // A run in progress stops at its next batch and leaves nothing under its result's name.
  closing_ = true;
  event->accept();
  app::EndProgram();
}

}  // namespace varnolt::ui
