#include "ui/form2.h"

#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QGuiApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTimer>

#include "app/application.h"
#include "app/settings.h"
#include "app/context.h"
#include "app/staging_location.h"
#include "app/window_helpers.h"
#include "core/procedure_trap.h"
#include "oracle/catalogue.h"
#include "ui/page_pointer.h"
#include "ui/form1.h"
#include "ui/join_choices_panel.h"
#include "ui/join_page_adapter.h"
#include "ui/key_field_picker.h"
#include "ui/match_counter.h"
#include "ui/page_controls.h"
#include "ui/pages.h"
#include "ui/pointer_feedback.h"
#include "ui/second_login_dialog.h"
#include "ui/start_joining.h"
#include "ui/qt_list_box.h"
#include "ui/twips.h"

namespace varnolt::ui {
namespace {

// The schema a list shows is remembered under its own key; the login's own is remembered
// as the empty text.
constexpr const char* kSchemaKeys[] = {"SchemaOfTable1", "SchemaOfTable2"};

constexpr const char* kChooseKeysText = "Choose a table and as many fields in each list to see how the keys match.";
constexpr const char* kOneDatabaseText = "Matches are counted when both tables are in one database.";
constexpr const char* kCountFailedText = "Could not count the matches: ";

}  // namespace

Form2::Form2(QWidget* parent) : QWidget(parent) {
  setObjectName("Form2");
  buildControls();
}

Form2::~Form2() {
  // The key pickers and the panel call back into the page as their lists and controls
  // change: they are silenced before the page's controls go.
  delete keys2_;
  delete keys4_;
  panel_->onChange({});
  recount_->stop();
  counter_->cancel();
  for (LatestWork* read : schemaReads_) read->cancel();
}

void Form2::buildControls() {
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
  buildFurtherChoices();
}

// The further choices stand beside the page's first controls, the line of what a run wrote
// below them, all after them in the tab order; the page grows to hold them.
void Form2::buildFurtherChoices() {
  constexpr int kBelowProgressBar = 6225;
  panel_ = new JoinChoicesPanel(this, kBelowProgressBar, PushButton5);
  setFixedSize(TwipsToPixels(panel_->right(), this), TwipsToPixels(panel_->bottom(), this));
  // Level with the line of what a run wrote, at the right of the further choices' column,
  // below its frames. Made last, it comes last in the tab order too.
  cmdCopyCommand = MakeControl<QPushButton>(this, "cmdCopyCommand");
  cmdCopyCommand->setText("Copy as Command");
  cmdCopyCommand->setAccessibleName(cmdCopyCommand->text());
  PlaceInTwips(cmdCopyCommand, panel_->right() - 120 - 2520, kBelowProgressBar, 2520, 345);
  OnClick(cmdCopyCommand, [this] { cmdCopyCommand_Click(); });
  keys2_ = new KeyFieldPicker(List2, [this] { ChoicesChanged(); });
  keys4_ = new KeyFieldPicker(List4, [this] { ChoicesChanged(); });
  // A table whose fields cannot be listed leaves its field list as it was: the count
  // follows the table chosen all the same, and never stands for the one before.
  OnChoose(List1, [this] { ChoicesChanged(); });
  OnChoose(List3, [this] { ChoicesChanged(); });
  panel_->onChange([this] { ChoicesChanged(); });
  connect(panel_->schema1(), &QComboBox::activated, this,
          [this] { app::RunUntrappedHandler([this] { SchemaChosen(List1, List2); }); });
  connect(panel_->schema2(), &QComboBox::activated, this,
          [this] { app::RunUntrappedHandler([this] { SchemaChosen(List3, List4); }); });
  panel_->setSecondDatabase("", true);
  OnClick(panel_->secondDatabaseButton(), [this] { ChooseSecondDatabase(); });

  for (LatestWork*& read : schemaReads_) read = new LatestWork(this);
  counter_ = new MatchCounter(this);
  recount_ = new QTimer(this);
  recount_->setSingleShot(true);
  recount_->setInterval(join::JoinPageModel::kRecountPause);
  connect(recount_, &QTimer::timeout, this, [this] { counter_->count(question_); });
  connect(counter_, &MatchCounter::counting, this, [this] { panel_->matchLine()->setText(CountingText()); });
  connect(counter_, &MatchCounter::counted, this,
          [this](const join::JoinPreview& preview) { panel_->matchLine()->setText(MatchLine(preview)); });
  connect(counter_, &MatchCounter::compared, this,
          [this](const join::ComparisonSummary& summary) { panel_->matchLine()->setText(ComparisonLine(summary)); });
  connect(counter_, &MatchCounter::failed, this, [this](const QString&, const QString& why) {
    model_.countDropped();
    panel_->matchLine()->setText(kCountFailedText + why);
  });
  panel_->matchLine()->setText(kChooseKeysText);
}

void Form2::Form_Load() {
  loaded_ = true;
  app::UseSystemFaceColour(this);
  setWindowIcon(app::ApplicationIcon());
  app::CenterOnScreen(this);
  LoadPageHandCursor(this);
  setWindowTitle(core::kApplicationTitle);
  for (LatestWork* read : schemaReads_) read->cancel();
  List1->clear();
  List3->clear();
  FillTablesAndSchemas(List1);
  FillTablesAndSchemas(List3);
}

// Lists the own schema's tables and offers that schema at once; the others follow when
// the server has named them, read in the background (some catalogues take long), and a
// failure to read them leaves the own schema alone, as before there was a choice. A
// read still running for the list is stopped first, so that no answer for an earlier
// login lands while the tables are listed.
void Form2::FillTablesAndSchemas(QListWidget* tableList) {
  const int side = tableList == List1 ? 0 : 1;
  schemaReads_[side]->cancel();
  (side == 0 ? panel_->schema1() : panel_->schema2())->clear();
  FillTableList(tableList);
  const core::Login login = listLogin(tableList);
  FillSchemas(tableList, {login.user});
  schemaReads_[side]->start([login](const LatestWork::Stopped&) { return oracle::SchemaNames(login); },
                            [this, tableList](const std::vector<std::string>& names) { FillSchemas(tableList, names); },
                            [](const std::string&) {});
}

// Each schema list offers its login's own schema first, then the others, and shows the
// one last chosen while the server still has it (its tables then replace the own ones),
// unless the user has chosen one of the own tables meanwhile.
void Form2::FillSchemas(QListWidget* tableList, const std::vector<std::string>& names) {
  const int side = tableList == List1 ? 0 : 1;
  QComboBox* combo = side == 0 ? panel_->schema1() : panel_->schema2();
  combo->clear();
  for (std::size_t i = 0; i < names.size(); ++i) {
    combo->addItem(QString::fromStdString(names[i]), i == 0 ? QString() : QString::fromStdString(names[i]));
  }
  const QString remembered = app::ReadSetting(app::kSettingsApplication, app::kSettingsSection, kSchemaKeys[side]);
  const bool tableChosen = QtListBox(tableList).selectedIndex() >= 0;
  const int index = remembered.isEmpty() || tableChosen ? 0 : std::max(0, combo->findData(remembered));
  combo->setCurrentIndex(index);
  if (index > 0) SchemaChosen(tableList, side == 0 ? List2 : List4);
}

void Form2::ChooseSecondDatabase() {
  const SecondLoginChoice choice = AskSecondLogin(this, loginB_);
  if (choice.kind == SecondLoginChoice::Kind::Cancel) return;
  UseSecondDatabase(choice.kind == SecondLoginChoice::Kind::UseSecond ? std::optional(choice.login) : std::nullopt);
}

void Form2::UseSecondDatabase(const std::optional<core::Login>& login) {
  loginB_ = login;
  panel_->setSecondDatabase(loginB_ ? QString::fromStdString(loginB_->user + " at " + loginB_->serviceId) : QString(),
                            join::JoinPageModel::InServerAvailable(choices()));
  const HourglassWhile busy(this);
  List3->clear();
  List4->clear();
  FillTablesAndSchemas(List3);
}

std::string Form2::listOwner(const QListWidget* tableList) const {
  const QComboBox* combo = tableList == List1 ? panel_->schema1() : panel_->schema2();
  return combo->currentData().toString().toStdString();
}

core::Login Form2::listLogin(const QListWidget* tableList) const {
  return tableList == List3 && loginB_ ? *loginB_ : form1().login();
}

void Form2::SchemaChosen(QListWidget* tableList, QListWidget* fieldList) {
  const QComboBox* combo = tableList == List1 ? panel_->schema1() : panel_->schema2();
  app::WriteSetting(app::kSettingsApplication, app::kSettingsSection, kSchemaKeys[tableList == List1 ? 0 : 1],
                    combo->currentData().toString());
  const HourglassWhile busy(this);
  tableList->clear();
  fieldList->clear();
  FillTableList(tableList);
}

// Lists the schema's tables, yielding after each name so the page repaints meanwhile.
void Form2::FillTableList(QListWidget* list) {
  core::ThrottledYield yield(app::eventYield());
  for (const std::string& name : oracle::TableNames(listLogin(list), listOwner(list))) {
    yield();
    list->addItem(QString::fromStdString(name));
  }
}

void Form2::FillFieldList(QListWidget* tableList, QListWidget* fieldList) {
  const HourglassWhile busy(this);
  const int index = QtListBox(tableList).selectedIndex();
  if (index >= 0) {
    const auto names = oracle::TableColumnNames(listLogin(tableList), listOwner(tableList),
                                                tableList->item(index)->text().toStdString());
    fieldList->clear();
    for (const std::string& name : names) fieldList->addItem(QString::fromStdString(name));
  }
}

void Form2::List1_Click() { FillFieldList(List1, List2); }
void Form2::List3_Click() { FillFieldList(List3, List4); }

void Form2::ChoicesChanged() {
  JoinPageAdapter page(widgets());
  const join::PageSnapshot now = SnapshotOf(page);
  panel_->pairsLine()->setText(QString::fromStdString(join::JoinPageModel::PairsLine(now.choices)));
  Recount(now);
}

// Shows what the model decides: the count of a new question after a pause in the user's
// choosing (a count of an earlier one is cancelled and never shown), or why there is
// none.
void Form2::Recount(const join::PageSnapshot& now) {
  using Line = join::JoinPageModel::Line;
  const join::JoinPageModel::Recount recount = model_.recount(now);
  if (recount.line == Line::Unchanged) return;
  recount_->stop();
  counter_->cancel();
  QLabel* line = panel_->matchLine();
  if (recount.line == Line::ChooseKeys) {
    line->setText(kChooseKeysText);
  } else if (recount.line == Line::OneDatabase) {
    line->setText(kOneDatabaseText);
  } else {
    line->setText(CountingText());
    question_ = recount.question;
    recount_->start();
  }
}

JoinPageAdapter::Widgets Form2::widgets() {
  return {this,      List1,        List2,    List3, List4, Text1, ProgressBar1, &closing_,
          [this] { return choices(); }, [this] { return panel_->refusedChoice(); }};
}

JoinChoices Form2::choices() const {
  JoinChoices choices = panel_->choices();
  choices.a.owner = listOwner(List1);
  choices.b.owner = listOwner(List3);
  choices.loginB = loginB_;
  choices.a.fields = keys2_->fields();
  choices.b.fields = keys4_->fields();
  return choices;
}

void Form2::PushButton2_Click() {
  if (joining_) return;
  const QScopedValueRollback<bool> running(joining_, true);
  closing_ = false;
  JoinPageAdapter page(widgets());
  const join::JoinCommandLine started = PageCommandLine(SnapshotOf(page), page.suffixText());
  const join::JoinOutcome outcome = StartJoining(page, app::dialogs(), app::eventYield(),
                                                 app::StagingFilePath(app::applicationFolder()).toStdString());
  lastWritten_.ran(started, outcome);
  panel_->writtenLine()->setText(QString::fromStdString(WrittenLine(outcome)));
  panel_->setComparison(outcome.written() ? outcome.comparison : std::nullopt);
}

// The command names the program beside the window's own, as a build or an install puts it,
// so that it runs from a schedule too; else the program the PATH finds.
void Form2::cmdCopyCommand_Click() {
  const QString beside = app::applicationPath("varnolt-join");
  const std::string program = QFileInfo(beside).isExecutable() ? beside.toStdString() : "varnolt-join";
  JoinPageAdapter page(widgets());
  if (const std::optional<std::string> command = CopiedCommand(page, app::dialogs(), lastWritten_, program))
    QGuiApplication::clipboard()->setText(QString::fromStdString(*command));
}

void Form2::PushButton5_Click() {
  if (joining_) return;
  core::ProcedureTrap trap(app::dialogs(), "Form2.PushButton5_Click");
  trap.run(100, [] { ShowPage(form1()); });
  trap.run(102, [this] { hide(); });
}

void Form2::closeEvent(QCloseEvent* event) {
  // A run in progress stops at its next batch and leaves nothing under its result's name;
  // a count stops on the server.
  closing_ = true;
  recount_->stop();
  counter_->cancel();
  for (LatestWork* read : schemaReads_) read->cancel();
  event->accept();
  app::EndProgram();
}

}  // namespace varnolt::ui
