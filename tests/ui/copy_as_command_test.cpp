#include <gtest/gtest.h>

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QTest>

#include "app/password_store.h"
#include "app/secret_store_control.h"
#include "join/join_tables.h"
#include "oracle/identifier.h"
#include "oracle/oracle_connection.h"
#include "support/app_sandbox.h"
#include "support/page_control.h"
#include "ui/form2.h"
#include "ui/headless_join_page.h"
#include "ui/page_command.h"
#include "ui/pages.h"

// "Copy as Command": the command the join page copies, run by a POSIX shell as the real
// varnolt-join against the stand-in, writes the table "Start Joining" writes.
namespace varnolt::ui {
namespace {

using test::DroppedAtEnd;
using test::Rows;
using test::UniqueName;

constexpr const char* kResultToFillIn = " --result ''";

template <class T>
T* control(const char* name) {
  return test::PageControl<T>(form2(), name);
}

void click(const char* listName, const std::string& text, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QListWidget* list = control<QListWidget>(listName);
  const auto items = list->findItems(QString::fromStdString(text), Qt::MatchExactly);
  ASSERT_FALSE(items.isEmpty()) << text << " is not in " << listName;
  QTest::mouseClick(list->viewport(), Qt::LeftButton, modifiers, list->visualItemRect(items.front()).center());
}

void chooseKind(const char* words) { test::ChooseKind(form2(), words); }

void type(const char* field, const char* text) { test::TypeInto(form2(), field, text); }

// Chooses the schema of table 2's list as a user does, once the page has listed it.
void chooseSchema2(const char* schema) {
  auto* schemas = control<QComboBox>("cboSchema2");
  ASSERT_TRUE(QTest::qWaitFor([&] { return schemas->findText(schema) > 0; }, 30000));
  const int index = schemas->findText(schema);
  schemas->setCurrentIndex(index);
  emit schemas->activated(index);
}

// Each column of a server table: its name, type, length, precision and scale.
Rows ColumnsOf(db::OdbcConnection& server, const std::string& table) {
  const std::vector<db::Value> name{table};
  auto columns = server.query(
      "SELECT column_name, data_type, character_maximum_length, numeric_precision, numeric_scale "
      "FROM information_schema.columns WHERE table_name = ? ORDER BY ordinal_position",
      name);
  Rows rows;
  while (columns->next()) {
    std::vector<db::Value> row;
    for (int i = 0; i < columns->columnCount(); ++i) row.push_back(columns->value(i));
    rows.push_back(std::move(row));
  }
  return rows;
}

struct CommandRun {
  int exitStatus = -1;
  std::string out;
  std::string err;
};

// The program beside the window's own, where the page finds it, and the password of each
// login in the secret store, where the window keeps it.
class CopyAsCommandTest : public ::testing::Test {
 public:
  void SetUp() override {
    const QString program = sandbox_.programFolder() + "/varnolt-join";
    ASSERT_TRUE(QFile::copy(VARNOLT_JOIN_PROGRAM, program));
    QFile::setPermissions(program, QFile::permissions(VARNOLT_JOIN_PROGRAM));
    for (const core::Login& login : {test::StandinLogin(), test::SecondStandinLogin()}) {
      ASSERT_EQ(app::WriteStoredPassword(QString::fromStdString(login.serviceId), QString::fromStdString(login.user),
                                         QString::fromStdString(login.password)),
                app::SecretStoreAnswer::Answered);
    }
  }

  std::string program() const { return (sandbox_.programFolder() + "/varnolt-join").toStdString(); }

  // Runs the command line as a shell does, with nothing on standard input.
  static CommandRun run(const std::string& command) {
    QProcess shell;
    shell.start("/bin/sh", {"-c", QString::fromStdString(command)});
    shell.closeWriteChannel();
    EXPECT_TRUE(shell.waitForFinished(600000)) << command;
    return {shell.exitCode(), shell.readAllStandardOutput().toStdString(), shell.readAllStandardError().toStdString()};
  }

  // The command with the result left to fill in, filled in with that name.
  static std::string filledIn(std::string command, const std::string& result) {
    const std::size_t blank = command.size() - std::string(kResultToFillIn).size();
    EXPECT_EQ(command.substr(blank), kResultToFillIn) << command;
    return command.replace(blank, std::string::npos, " --result " + result);
  }

  // A table of the schema HR, the stand-in's login may read, with the columns and rows of
  // the table given.
  void copyToHr(const std::string& name, const std::string& from) {
    drops_.push_back(std::make_unique<DroppedAtEnd>(name, "HR"));
    const std::string hrTable = R"("HR".)" + oracle::QuoteOracleName(name);
    server_.execute("CREATE TABLE " + hrTable + " AS SELECT * FROM " + oracle::QuoteOracleName(from));
    server_.execute("ALTER TABLE " + hrTable + " OWNER TO hr");
    server_.execute("GRANT SELECT ON " + hrTable + " TO " + test::StandinLogin().user);
  }

  // The table the command wrote is the table the page wrote: its columns, their types and
  // its rows.
  void expectSameTable(const std::string& byCommand, const std::string& onPage) {
    const Rows rows = test::ServerTableRows(server_, onPage);
    EXPECT_FALSE(rows.empty());
    EXPECT_EQ(test::ServerTableRows(server_, byCommand), rows);
    EXPECT_EQ(ColumnsOf(server_, byCommand), ColumnsOf(server_, onPage));
  }

  // A name for a new table of the login's own schema, dropped at the end.
  std::string newTableName(const char* stem) {
    std::string name = UniqueName(stem);
    drops_.push_back(std::make_unique<DroppedAtEnd>(name));
    return name;
  }

  std::string createTable(const char* stem, const std::string& columns, const Rows& rows) {
    std::string name = newTableName(stem);
    test::CreateServerTable(server_, name, columns, rows);
    return name;
  }

  test::AppSandbox sandbox_;
  test::StoredPasswordForgotten forget_{QString::fromStdString(test::StandinLogin().serviceId),
                                        QString::fromStdString(test::StandinLogin().user)};
  test::StoredPasswordForgotten forgetSecond_{QString::fromStdString(test::SecondStandinLogin().serviceId),
                                              QString::fromStdString(test::SecondStandinLogin().user)};
  db::OdbcConnection server_ = test::StandinConnection();
  QTemporaryDir folder_;
  std::vector<std::unique_ptr<DroppedAtEnd>> drops_;
};

// The join page after login, with two tables to join on DEPTNO (and Id).
class PageCommandTest : public CopyAsCommandTest {
 public:
  void SetUp() override {
    CopyAsCommandTest::SetUp();
    if (HasFatalFailure()) return;
    test::CreateDeptAndLocation(server_, a_, b_);
    test::EnterLoginAndGoOn(test::StandinLogin());
    ASSERT_TRUE(form2().isVisible());
  }

  void TearDown() override {
    if (!far_.empty()) oracle::OpenOracle(test::SecondStandinLogin()).execute("DROP TABLE " + oracle::QuoteOracleName(far_));
  }

  // What "Copy as Command" puts on the clipboard; the empty text when nothing.
  static std::string copiedCommand() {
    QGuiApplication::clipboard()->clear();
    control<QPushButton>("cmdCopyCommand")->click();
    return QGuiApplication::clipboard()->text().toStdString();
  }

  // Starts the join on the page and answers its name prompt.
  void joinOnThePage(const std::string& result) {
    sandbox_.dialogs.textAnswers = {result};
    control<QPushButton>("PushButton2")->click();
    EXPECT_EQ(control<QLabel>("lblWritten")->text().toStdString().rfind(result + " written: ", 0), 0u)
        << control<QLabel>("lblWritten")->text().toStdString() << "\n"
        << testing::PrintToString(sandbox_.dialogs.texts());
  }

  void chooseKeys(const std::string& tableA, const std::string& tableB) {
    click("List1", tableA);
    click("List2", "DEPTNO");
    click("List3", tableB);
    click("List4", "DEPTNO");
  }

  std::string a_ = UniqueName("DEPT"), b_ = UniqueName("LOC");
  DroppedAtEnd dropA_{a_}, dropB_{b_};
  // A table of the second database, dropped there at the end.
  std::string far_;
};

struct PageCase {
  const char* name;
  void (*choose)(PageCommandTest& test);
};

void PrintTo(const PageCase& c, std::ostream* out) { *out << c.name; }

class PageCommandCaseTest : public PageCommandTest, public ::testing::WithParamInterface<PageCase> {};

// The command copied before the run, its result filled in, writes the table the page
// writes; copied after it, it names that table and replaces it, until the join changes.
TEST_P(PageCommandCaseTest, TheCopiedCommandWritesTheTableThePageWrites) {
  GetParam().choose(*this);
  const std::string copied = copiedCommand();
  EXPECT_EQ(copied.rfind(test::StandinLogin().password), std::string::npos) << "the password is in " << copied;
  const std::string byCommand = newTableName("BY_COMMAND"), onPage = newTableName("ON_PAGE");
  const std::string command = filledIn(copied, byCommand);

  joinOnThePage(onPage);
  const std::string unnamed = copied.substr(0, copied.size() - std::string(kResultToFillIn).size());
  EXPECT_EQ(copiedCommand(), unnamed + " --overwrite --result " + onPage);
  const CommandRun run = CopyAsCommandTest::run(command);
  ASSERT_EQ(run.exitStatus, 0) << command << "\n" << run.err;
  EXPECT_EQ(run.out.rfind(byCommand + ": ", 0), 0u) << run.out;
  expectSameTable(byCommand, onPage);

  control<QCheckBox>("chkNullsMatch")->toggle();
  const std::string changed = copiedCommand();
  EXPECT_EQ(changed.substr(changed.size() - std::string(kResultToFillIn).size()), kResultToFillIn) << changed;
}

INSTANTIATE_TEST_SUITE_P(
    Joins, PageCommandCaseTest,
    ::testing::Values(
        PageCase{"TwoKeyLeftJoinWithLooseKeys",
                 [](PageCommandTest& t) {
                   // Two rows of each match only with their keys' case, blanks and leading zeros ignored.
                   const std::string a = t.createTable("LOOSE_A", R"("K1" text, "K2" text, "V" text)",
                                                       {{"007", "abc ", "a1"}, {"8", "X", "a2"}, {"9", "y", "a3"}});
                   const std::string b = t.createTable("LOOSE_B", R"("K1" text, "K2" text, "W" text)",
                                                       {{"7", "ABC", "b1"}, {"08", " x", "b2"}, {"10", "z", "b3"}});
                   form2().Form_Load();
                   chooseKind("All rows of table 1");
                   for (const char* name : {"chkIgnoreCase", "chkTrimKeys", "chkLeadingZeros"})
                     control<QCheckBox>(name)->setChecked(true);
                   click("List1", a);
                   click("List2", "K1");
                   click("List2", "K2", Qt::ControlModifier);
                   click("List3", b);
                   click("List4", "K1");
                   click("List4", "K2", Qt::ControlModifier);
                 }},
        PageCase{"AntiJoinWithTheWhichSideColumnInTheServer",
                 [](PageCommandTest& t) {
                   chooseKind("Rows of table 1 with no match");
                   control<QCheckBox>("chkWhichSide")->setChecked(true);
                   control<QLineEdit>("txtWhichSide")->setText("it's $SIDE ü");
                   control<QCheckBox>("chkInServer")->setChecked(true);
                   t.chooseKeys(t.a_, t.b_);
                 }},
        PageCase{"TypedJoinOfATableOfAnotherSchema",
                 [](PageCommandTest& t) {
                   const std::string hrTable = UniqueName("Loc.\"ü\"");
                   t.copyToHr(hrTable, t.b_);
                   control<QCheckBox>("chkKeepTypes")->setChecked(true);
                   chooseSchema2("HR");
                   t.chooseKeys(t.a_, hrTable);
                 }},
        PageCase{"TypedComparisonOfATableOfAnotherSchemaWithATolerance",
                 [](PageCommandTest& t) {
                   // Types kept, letter case ignored, numbers equal within 0.5: 1 and 2 are
                   // equal, 3 changed, 4 only in table 1, 5 only in table 2.
                   const char* columns = R"("K" integer, "AMOUNT" numeric(10,2), "NAME" varchar(20), "SEEN" date)";
                   const std::string mine = t.createTable(
                       "CMP_A", columns,
                       {{"1", "10.00", "Ann", "2024-01-02"}, {"2", "20.00", "bob", "2024-01-02"},
                        {"3", "30.00", "Cy", "2024-01-02"}, {"4", "40.00", "Dee", "2024-01-02"}});
                   const std::string theirs = t.createTable(
                       "CMP_B", columns,
                       {{"1", "10.40", "Ann", "2024-01-02"}, {"2", "20.00", "BOB", "2024-01-02"},
                        {"3", "30.00", "Cyd", "2024-01-03"}, {"5", "50.00", "Eve", "2024-01-02"}});
                   const std::string hrTable = UniqueName("CMP_HR");
                   t.copyToHr(hrTable, theirs);
                   form2().Form_Load();
                   chooseKind("Compare: rows that differ");
                   control<QCheckBox>("chkKeepTypes")->setChecked(true);
                   control<QCheckBox>("chkValuesIgnoreCase")->setChecked(true);
                   type("txtTolerance", "0.5");
                   chooseSchema2("HR");
                   click("List1", mine);
                   click("List2", "K");
                   click("List3", hrTable);
                   click("List4", "K");
                 }},
        PageCase{"Table2FromASecondDatabase",
                 [](PageCommandTest& t) {
                   t.far_ = UniqueName("FAR_LOC");
                   db::OdbcConnection second = oracle::OpenOracle(test::SecondStandinLogin());
                   test::CreateServerTable(second, t.far_, R"("DEPTNO" integer, "ID" varchar(20), "LOC" varchar(3000))",
                                           test::LocationRows());
                   form2().UseSecondDatabase(test::SecondStandinLogin());
                   t.chooseKeys(t.a_, t.far_);
                 }}),
    [](const ::testing::TestParamInfo<PageCase>& info) { return std::string(info.param.name); });

// Where "Start Joining" would not start, the copy shows its box and copies nothing: a
// list without a selection, a tolerance that is no number.
TEST_F(PageCommandTest, WhereStartJoiningWouldNotStartNothingIsCopied) {
  click("List1", a_);
  click("List2", "DEPTNO");
  EXPECT_EQ(copiedCommand(), "");
  EXPECT_EQ(sandbox_.dialogs.texts(), std::vector<std::string>{"Please select a table and field from each database."});

  chooseKind("Compare: rows that differ");
  type("txtTolerance", "1 cent");
  chooseKeys(a_, b_);
  sandbox_.dialogs.boxes.clear();
  EXPECT_EQ(copiedCommand(), "");
  EXPECT_EQ(sandbox_.dialogs.texts(),
            std::vector<std::string>{"Please give \u201cNumbers equal within:\u201d a number of 0 or more, such as "
                                     "0.01, or leave it empty."});
}

// A typed comparison of a table of another schema, chosen on the page as its further
// choices have it: the command "Copy as Command" makes of it writes what "Start Joining"
// writes, the changed rows within the tolerance equal.
TEST_F(CopyAsCommandTest, ATypedComparisonOfATableOfAnotherSchemaWritesWhatThePageWrites) {
  const std::string mine = UniqueName("CMP_A"), theirs = UniqueName("CMP_B");
  const DroppedAtEnd dropMine(mine), dropTheirs(theirs);
  const char* columns = R"("K" integer, "AMOUNT" numeric(10,2), "NAME" varchar(20), "SEEN" date)";
  test::CreateServerTable(server_, mine, columns,
                          {{"1", "10.00", "Ann", "2024-01-02"}, {"2", "20.00", "bob", "2024-01-02"},
                           {"3", "30.00", "Cy", "2024-01-02"}, {"4", "40.00", "Dee", "2024-01-02"}});
  test::CreateServerTable(server_, theirs, columns,
                          {{"1", "10.40", "Ann", "2024-01-02"}, {"2", "21.00", "BOB", "2024-01-02"},
                           {"3", "30.00", "Cyd", "2024-01-03"}, {"5", "50.00", "Eve", "2024-01-02"}});
  const std::string hrTable = UniqueName("CMP_HR");
  copyToHr(hrTable, theirs);
  test::HeadlessJoinPage page;
  page.choose(mine, "K", hrTable, "K");
  page.chosen.b.owner = "HR";
  page.chosen.values = db::ValueMode::Typed;
  page.chosen.options.compare = core::CompareOptions{.values = {.ignoreCase = true}, .tolerances = {{"", "0.5"}}};
  test::ScriptedDialogs dialogs;

  const std::optional<std::string> copied = CopiedCommand(page, dialogs, LastWrittenJoin(), program());
  ASSERT_TRUE(copied);
  const std::string byCommand = newTableName("BY_COMMAND"), onPage = newTableName("ON_PAGE");
  dialogs.textAnswers = {onPage};
  ASSERT_TRUE(test::RunHeadless(page, dialogs, folder_.filePath("temp.mdb").toStdString()).written())
      << testing::PrintToString(dialogs.texts());
  const CommandRun run = CopyAsCommandTest::run(filledIn(*copied, byCommand));
  ASSERT_EQ(run.exitStatus, 0) << *copied << "\n" << run.err;
  expectSameTable(byCommand, onPage);
  EXPECT_EQ(test::ServerTableRows(server_, byCommand).size(), 4u);
}

}  // namespace
}  // namespace varnolt::ui
