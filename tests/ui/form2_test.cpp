#include <gtest/gtest.h>

#include <algorithm>

#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "app/context.h"
#include "app/settings.h"
#include "db/db_error.h"
#include "join/join_tables.h"
#include "oracle/catalogue.h"
#include "support/app_sandbox.h"
#include "support/page_control.h"
#include "ui/form1.h"
#include "ui/form2.h"
#include "ui/page_pointer.h"
#include "ui/pages.h"

namespace varnolt::ui {
namespace {

using test::DroppedAtEnd;
using test::Rows;
using test::ScriptedDialogs;
using test::UniqueName;

QListWidget* list(const char* name) { return test::PageControl<QListWidget>(form2(), name); }

std::vector<std::string> entries(const char* name) {
  std::vector<std::string> texts;
  for (int i = 0; i < list(name)->count(); ++i) texts.push_back(list(name)->item(i)->text().toStdString());
  return texts;
}

long count(const std::vector<std::string>& texts, const std::string& text) {
  return std::count(texts.begin(), texts.end(), text);
}

// Picks the entry as a user does: it becomes the current, selected entry and is clicked.
void choose(const char* listName, const std::string& text) {
  QListWidget* widget = list(listName);
  const auto items = widget->findItems(QString::fromStdString(text), Qt::MatchExactly);
  ASSERT_FALSE(items.isEmpty()) << text << " is not in " << listName;
  widget->setCurrentItem(items.front());
  emit widget->itemClicked(items.front());
}

class Form2Test : public ::testing::Test {
 protected:
  // Logs in on the login page and moves on to the join page.
  void SetUp() override {
    test::CreateDeptAndLocation(server_, a_, b_);
    test::EnterLoginAndGoOn(test::StandinLogin());
    ASSERT_TRUE(form2().isVisible());
    ASSERT_TRUE(sandbox_.dialogs.boxes.empty()) << sandbox_.dialogs.texts().front();
  }

  void chooseDeptAndLocation() {
    choose("List1", a_);
    choose("List2", "DEPTNO");
    choose("List3", b_);
    choose("List4", "DEPTNO");
  }

  void startJoining() { test::PageControl<QPushButton>(form2(), "PushButton2")->click(); }

  test::AppSandbox sandbox_;
  db::OdbcConnection server_ = test::StandinConnection();
  std::string a_ = UniqueName("DEPT"), b_ = UniqueName("LOC"), result_ = UniqueName("JOINED");
  DroppedAtEnd dropA_{a_}, dropB_{b_}, dropResult_{result_};
};

TEST_F(Form2Test, StartJoiningWritesTheJoinAndListsItInBothPanes) {
  const QString stagingFile = app::applicationPath("temp.mdb");
  ASSERT_FALSE(QFileInfo::exists(stagingFile));
  chooseDeptAndLocation();
  test::PageControl<QLineEdit>(form2(), "Text1")->setText("_2");
  std::vector<int> progress;
  QObject::connect(test::PageControl<QProgressBar>(form2(), "ProgressBar1"), &QProgressBar::valueChanged,
                   [&progress](int value) { progress.push_back(value); });
  sandbox_.dialogs.textAnswers = {result_};

  startJoining();

  ASSERT_EQ(sandbox_.dialogs.boxes.size(), 1u) << sandbox_.dialogs.texts().back();
  EXPECT_EQ(sandbox_.dialogs.boxes[0].text, "Enter name of new table: ");
  EXPECT_EQ(test::ServerTableRows(server_, result_), test::ServerOwnJoin(server_, a_, "DEPTNO", b_, "DEPTNO"));
  EXPECT_EQ(test::ServerTableColumns(server_, result_),
            (std::vector<std::string>{"DEPTNO", "Id", "NAME", "NOTE", "DEPTNO_2", "ID_2", "LOC"}));
  EXPECT_EQ(count(entries("List1"), result_), 1);
  EXPECT_EQ(count(entries("List3"), result_), 1);
  // A small result moves the bar row by row, to 100 with the last row, then back to 0.
  const std::size_t rows = test::ServerTableRows(server_, result_).size();
  ASSERT_EQ(progress.size(), rows + 1) << ::testing::PrintToString(progress);
  EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end() - 1));
  EXPECT_EQ(progress[rows - 1], 100);
  EXPECT_EQ(progress.back(), 0);
  EXPECT_EQ(PagePointer(&form2()), Pointer::Default);
  EXPECT_TRUE(QFileInfo::exists(stagingFile));
}

TEST_F(Form2Test, TheOverwriteQuestionKeepsOrReplacesTheListedTable) {
  chooseDeptAndLocation();
  sandbox_.dialogs.textAnswers = {result_};
  startJoining();
  const Rows first = test::ServerTableRows(server_, result_);
  ASSERT_FALSE(first.empty());
  server_.execute("INSERT INTO " + oracle::QuoteOracleName(a_) + " VALUES (60, 'a7', 'later', NULL)");
  sandbox_.dialogs.boxes.clear();

  // No: nothing changes and nothing more is said.
  sandbox_.dialogs.textAnswers = {result_};
  sandbox_.dialogs.yesNoAnswers = {false};
  startJoining();
  ASSERT_EQ(sandbox_.dialogs.boxes.size(), 2u);
  EXPECT_EQ(sandbox_.dialogs.boxes[1].kind, ScriptedDialogs::Kind::AskYesNo);
  EXPECT_EQ(sandbox_.dialogs.boxes[1].text, "Would you like to overwrite " + result_ + "?");
  EXPECT_EQ(sandbox_.dialogs.boxes[1].title, "Overwrite?");
  EXPECT_EQ(test::ServerTableRows(server_, result_), first);
  EXPECT_EQ(count(entries("List1"), result_), 1);
  EXPECT_EQ(count(entries("List3"), result_), 1);
  EXPECT_EQ(PagePointer(&form2()), Pointer::Default);

  // Yes: the table is replaced by the join as it is now, and listed once.
  sandbox_.dialogs.boxes.clear();
  sandbox_.dialogs.textAnswers = {result_};
  sandbox_.dialogs.yesNoAnswers = {true};
  startJoining();
  ASSERT_EQ(sandbox_.dialogs.boxes.size(), 2u) << sandbox_.dialogs.texts().back();
  const Rows replaced = test::ServerTableRows(server_, result_);
  EXPECT_NE(replaced, first);
  EXPECT_EQ(replaced, test::ServerOwnJoin(server_, a_, "DEPTNO", b_, "DEPTNO"));
  EXPECT_EQ(count(entries("List1"), result_), 1);
  EXPECT_EQ(count(entries("List3"), result_), 1);
}

TEST_F(Form2Test, EachTableListFillsOnlyItsOwnFieldList) {
  const std::string odd = UniqueName("emp data"), empty = UniqueName("EMPTY");
  DroppedAtEnd dropOdd(odd), dropEmpty(empty);
  test::CreateServerTable(server_, odd, R"("ZED" integer, "alpha" text, "Mid Name" text)", {{"1", "a", "b"}});
  test::CreateServerTable(server_, empty, R"("ID" integer, "NAME" text)", {});
  form1().PushButton3_Click();  // lists the new tables

  choose("List1", odd);
  choose("List1", odd);
  EXPECT_EQ(entries("List2"), (std::vector<std::string>{"ZED", "alpha", "Mid Name"}));
  EXPECT_TRUE(entries("List4").empty());
  choose("List3", empty);
  EXPECT_EQ(entries("List4"), (std::vector<std::string>{"ID", "NAME"}));
  EXPECT_EQ(entries("List2"), (std::vector<std::string>{"ZED", "alpha", "Mid Name"}));
  EXPECT_EQ(PagePointer(&form2()), Pointer::Default);
}

// Every way of choosing a table lists its fields once: an arrow key, typing the first
// letters, a click (also on the table already chosen). Refilling the table lists lists
// no fields.
TEST_F(Form2Test, ChoosingATableByKeyboardOrMouseListsItsFieldsOnce) {
  form2().show();
  QApplication::setActiveWindow(&form2());
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form2()));
  const struct {
    const char* tables;
    const char* fields;
    std::string table;
    std::vector<std::string> names;
  } panes[] = {{"List1", "List2", a_, {"DEPTNO", "Id", "NAME", "NOTE"}},
               {"List3", "List4", b_, {"DEPTNO", "ID", "LOC"}}};
  for (const auto& pane : panes) {
    SCOPED_TRACE(pane.tables);
    QListWidget* tables = list(pane.tables);
    int fills = 0;
    const QMetaObject::Connection counting =
        QObject::connect(list(pane.fields)->model(), &QAbstractItemModel::modelReset, [&fills] { ++fills; });
    const int row = tables->row(tables->findItems(QString::fromStdString(pane.table), Qt::MatchExactly).front());
    const bool fromAbove = row > 0;
    tables->setFocus();

    tables->setCurrentRow(fromAbove ? row - 1 : row + 1);
    fills = 0;
    QTest::keyClick(tables, fromAbove ? Qt::Key_Down : Qt::Key_Up);
    EXPECT_EQ(tables->currentRow(), row);
    EXPECT_EQ(entries(pane.fields), pane.names);
    EXPECT_EQ(fills, 1);

    tables->setCurrentRow(fromAbove ? row - 1 : row + 1);
    // Each letter lists the fields of the table it reaches; however long that takes, the
    // letters still count as one name typed.
    const int interval = QApplication::keyboardInputInterval();
    QApplication::setKeyboardInputInterval(60000);
    QTest::keyClicks(tables, QString::fromStdString(pane.table));
    QApplication::setKeyboardInputInterval(interval);
    EXPECT_EQ(tables->currentRow(), row);
    EXPECT_EQ(entries(pane.fields), pane.names);

    tables->setCurrentRow(fromAbove ? row - 1 : row + 1);
    tables->scrollToItem(tables->item(row));
    fills = 0;
    QTest::mouseClick(tables->viewport(), Qt::LeftButton, {}, tables->visualItemRect(tables->item(row)).center());
    EXPECT_EQ(entries(pane.fields), pane.names);
    EXPECT_EQ(fills, 1);
    fills = 0;
    QTest::mouseClick(tables->viewport(), Qt::LeftButton, {}, tables->visualItemRect(tables->item(row)).center());
    EXPECT_EQ(fills, 1) << "a click on the chosen table lists its fields again";

    fills = 0;
    form1().PushButton3_Click();
    EXPECT_EQ(fills, 0);
    EXPECT_EQ(entries(pane.fields), pane.names);
    QObject::disconnect(counting);
  }
  EXPECT_TRUE(sandbox_.dialogs.boxes.empty()) << sandbox_.dialogs.texts().front();
}

// A table dropped since the list was filled: the click fails with the server's own text
// (the application shows it), the hourglass is gone and the field list still holds the
// names of one table.
TEST_F(Form2Test, AFieldListFailureLeavesThePageReady) {
  choose("List1", a_);
  const std::vector<std::string> before = entries("List2");
  server_.execute("DROP TABLE " + oracle::QuoteOracleName(b_));
  QListWidget* tables = list("List1");
  tables->setCurrentItem(tables->findItems(QString::fromStdString(b_), Qt::MatchExactly).front());
  try {
    form2().List1_Click();
    FAIL() << "listed the fields of a dropped table";
  } catch (const db::DbError& e) {
    EXPECT_NE(std::string(e.what()).find("does not exist"), std::string::npos) << e.what();
  }
  EXPECT_EQ(PagePointer(&form2()), Pointer::Default);
  EXPECT_EQ(entries("List2"), before);
}

// The same failure from a real click: it escapes the click handler, its text is shown
// in a plain box before Qt's own code could see it, and the page goes on working.
TEST_F(Form2Test, AFailureThatEscapesAClickIsShownAndTheProgramStaysUp) {
  choose("List1", a_);
  const std::vector<std::string> before = entries("List2");
  server_.execute("DROP TABLE " + oracle::QuoteOracleName(b_));
  const auto click = [](const std::string& text) {
    QListWidget* tables = list("List1");
    QListWidgetItem* item = tables->findItems(QString::fromStdString(text), Qt::MatchExactly).front();
    tables->scrollToItem(item);
    QTest::mouseClick(tables->viewport(), Qt::LeftButton, {}, tables->visualItemRect(item).center());
  };

  click(b_);

  ASSERT_EQ(sandbox_.dialogs.boxes.size(), 1u);
  EXPECT_NE(sandbox_.dialogs.boxes[0].text.find("does not exist"), std::string::npos) << sandbox_.dialogs.boxes[0].text;
  EXPECT_EQ(sandbox_.dialogs.boxes[0].title, "Varnolt");
  EXPECT_EQ(sandbox_.dialogs.boxes[0].kind, ScriptedDialogs::Kind::Message);
  EXPECT_TRUE(form2().isVisible());
  EXPECT_EQ(PagePointer(&form2()), Pointer::Default);
  EXPECT_EQ(entries("List2"), before);

  click(a_);
  EXPECT_EQ(sandbox_.dialogs.boxes.size(), 1u);
  EXPECT_EQ(entries("List2"), (std::vector<std::string>{"DEPTNO", "Id", "NAME", "NOTE"}));
}

// Dialogs whose name prompt presses "Start Joining" and "< Back" again before it answers,
// as a user can while the run yields.
class ImpatientDialogs final : public core::Dialogs {
 public:
  explicit ImpatientDialogs(std::string name) : name_(std::move(name)) {}
  void showMessage(const std::string& text, const std::string&, core::MessageIcon) override {
    messages.push_back(text);
  }
  std::string askText(const std::string&, const std::string&, const std::string&) override {
    if (++prompts == 1) {  // only once, so a missing guard shows as a second prompt
      test::PageControl<QPushButton>(form2(), "PushButton2")->click();
      test::PageControl<QPushButton>(form2(), "PushButton5")->click();
    }
    return name_;
  }
  bool askYesNo(const std::string&, const std::string&) override { return false; }

  int prompts = 0;
  std::vector<std::string> messages;

 private:
  std::string name_;
};

TEST_F(Form2Test, WhileJoiningStartAndBackAreIgnored) {
  chooseDeptAndLocation();
  ImpatientDialogs dialogs(result_);
  app::setDialogs(&dialogs);
  startJoining();

  EXPECT_EQ(dialogs.prompts, 1);
  EXPECT_TRUE(dialogs.messages.empty()) << dialogs.messages.front();
  EXPECT_TRUE(form2().isVisible());
  EXPECT_FALSE(form1().isVisible());
  EXPECT_EQ(test::ServerTableRows(server_, result_), test::ServerOwnJoin(server_, a_, "DEPTNO", b_, "DEPTNO"));

  // Once the run is over, "< Back" works again.
  test::PageControl<QPushButton>(form2(), "PushButton5")->click();
  EXPECT_TRUE(form1().isVisible());
  EXPECT_FALSE(form2().isVisible());
}


// A view that shadows the stand-in's list of readable tables (the session's search path
// finds public before oracle_compat) and answers after a pause, as a large catalogue does.
class SlowTableList {
 public:
  explicit SlowTableList(db::OdbcConnection& server) : server_(server) {
    server_.execute(
        "CREATE VIEW public.all_tables AS SELECT t.* FROM oracle_compat.all_tables t"
        " CROSS JOIN (SELECT pg_sleep(2)) s");
  }
  ~SlowTableList() { server_.execute("DROP VIEW public.all_tables"); }
  SlowTableList(const SlowTableList&) = delete;
  SlowTableList& operator=(const SlowTableList&) = delete;

 private:
  db::OdbcConnection& server_;
};

std::vector<std::string> entries(const QComboBox* combo) {
  std::vector<std::string> texts;
  for (int i = 0; i < combo->count(); ++i) texts.push_back(combo->itemText(i).toStdString());
  return texts;
}

// While the schemas are read the page offers the own schema and goes on handling events;
// the list fills when the server answers, and shows the schema remembered from before only
// while the user has chosen no table of the own one.
TEST_F(Form2Test, TheSchemaListFillsWhenTheServerAnswers) {
  const std::string hrTable = UniqueName("HR_DEPT");
  const DroppedAtEnd dropHr(hrTable, "HR");
  const std::string quotedHr = R"("HR".")" + hrTable + '"';
  server_.execute("CREATE TABLE " + quotedHr + R"( AS SELECT * FROM ")" + a_ + '"');
  server_.execute("ALTER TABLE " + quotedHr + " OWNER TO hr");
  server_.execute("GRANT SELECT ON " + quotedHr + " TO " + test::StandinLogin().user);
  const std::vector<std::string> schemas = oracle::SchemaNames(test::StandinLogin());
  ASSERT_NE(std::find(schemas.begin(), schemas.end(), "HR"), schemas.end()) << testing::PrintToString(schemas);
  auto* combo = test::PageControl<QComboBox>(form2(), "cboSchema1");

  const struct {
    const char* name;
    bool tableChosen;
  } cases[] = {{"no table chosen", false}, {"a table chosen", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    app::WriteSetting(app::kSettingsApplication, app::kSettingsSection, "SchemaOfTable1", "HR");
    const SlowTableList slow(server_);
    form2().Form_Load();
    EXPECT_EQ(entries(combo), std::vector<std::string>{test::StandinLogin().user});
    EXPECT_EQ(count(entries("List1"), a_), 1);
    if (c.tableChosen) choose("List1", a_);
    bool handledWhileReading = false;
    QTimer::singleShot(0, &form2(), [&] { handledWhileReading = combo->count() == 1; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return combo->count() > 1; }, 30000));
    EXPECT_TRUE(handledWhileReading);
    EXPECT_EQ(entries(combo), schemas);
    EXPECT_EQ(combo->currentText().toStdString(), c.tableChosen ? schemas.front() : "HR");
    EXPECT_EQ(count(entries("List1"), a_), c.tableChosen ? 1 : 0);
    EXPECT_EQ(count(entries("List1"), hrTable), c.tableChosen ? 0 : 1);
  }
}

}  // namespace
}  // namespace varnolt::ui
