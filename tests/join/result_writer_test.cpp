#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <algorithm>
#include <cctype>

#include "db/sqlite_connection.h"
#include "join/headless_join_page.h"
#include "join/in_server_join.h"
#include "join/join_tables.h"
#include "join/result_statements.h"
#include "join/result_writer.h"
#include "join/server_batch.h"
#include "oracle/catalogue.h"
#include "staging/staging_database.h"
#include "support/bound_tables.h"
#include "support/scripted_dialogs.h"
#include "support/statement_shape.h"

namespace varnolt::join {
namespace {

using test::DroppedAtEnd;
using test::Rows;
using test::ScriptedDialogs;

TEST(ResultStatements, QuoteEveryNameAndGiveThePlainShapeForPlainNames) {
  struct Case {
    std::string actual;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {staging::StagingCreateStatement("EMPDEPT", {"EMPNO", "DEPTNO", "DEPTNO1"}),
       "CREATE TABLE `EMPDEPT`(`EMPNO` TEXT, `DEPTNO` TEXT, `DEPTNO1` TEXT)"},
      {staging::StagingCreateStatement("my `t`", {"a b", "c`d"}), "CREATE TABLE `my ``t```(`a b` TEXT, `c``d` TEXT)"},
      {staging::StagingInsertStatement("EMPDEPT", 3), "INSERT INTO `EMPDEPT` VALUES(?, ?, ?)"},
      {OracleCreateStatement(oracle::Dialect::StandIn, "EMPDEPT", {"EMPNO", "DEPTNO"}),
       "CREATE TABLE \"EMPDEPT\"(\"EMPNO\" VARCHAR(2000),\"DEPTNO\" VARCHAR(2000))"},
      {OracleCreateStatement(oracle::Dialect::StandIn, "a\"b", {"x\"y"}),
       "CREATE TABLE \"a\"\"b\"(\"x\"\"y\" VARCHAR(2000))"},
      {ServerInsertStatement("EMPDEPT", 2), "INSERT INTO \"EMPDEPT\" VALUES(?, ?)"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.actual, c.expected);
}

// A text column holds 2,000 characters on either server, on either path: Oracle's own
// length counts bytes unless told otherwise.
TEST(ResultStatements, TextColumnsHold2000CharactersOnEitherServer) {
  const auto inServer = [](oracle::Dialect dialect) {
    return BuildInServerJoin("R",
                             test::BoundText({.a = {"A", {"K"}}, .b = {"B", {"K"}}}, test::NamedColumns({"K"}),
                                             test::NamedColumns({"K"}), dialect),
                             [] { return "1"; })
        .create;
  };
  const struct {
    std::string actual;
    std::string expected;
  } cases[] = {
      {OracleCreateStatement(oracle::Dialect::Oracle, "EMPDEPT", {"EMPNO", "DEPTNO"}),
       R"(CREATE TABLE "EMPDEPT"("EMPNO" VARCHAR2(2000 CHAR),"DEPTNO" VARCHAR2(2000 CHAR)))"},
      {OracleCreateStatement(oracle::Dialect::StandIn, "EMPDEPT", {"EMPNO", "DEPTNO"}),
       R"(CREATE TABLE "EMPDEPT"("EMPNO" VARCHAR(2000),"DEPTNO" VARCHAR(2000)))"},
      {inServer(oracle::Dialect::Oracle), R"(CREATE TABLE "R"("K" VARCHAR2(2000 CHAR),"K1" VARCHAR2(2000 CHAR)))"},
      {inServer(oracle::Dialect::StandIn), R"(CREATE TABLE "R"("K" VARCHAR(2000),"K1" VARCHAR(2000)))"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.actual, c.expected);
  // The rows go in with every value bound, none where Oracle would set it beside text.
  EXPECT_FALSE(test::MarkBesideOtherText(ServerInsertStatement("EMPDEPT", 2)));
}

class ResultWriterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    staging_.open(stagingPath(), db::SqliteConnection::OpenMode::ReadWriteCreate);
  }

  std::string stagingPath() const { return folder_.filePath("temp.mdb").toStdString(); }

  // A staging result table of two text columns holding the rows.
  void stageResult(const Rows& rows) {
    staging_.execute("CREATE TABLE `" + name_ + "`(`K` TEXT, `V` TEXT)");
    db::SqliteTransaction transaction(staging_);
    for (const auto& row : rows) staging_.execute("INSERT INTO `" + name_ + "` VALUES(?, ?)", row);
    transaction.commit();
  }

  // The server write as "Start Joining" runs it, reported as the page reports it.
  void copyToServer() {
    ui::PageReport report(page_, dialogs_);
    join::RunTrap trap([&](const join::StepFailure& failure) { report.stepFailed(failure); });
    join::JoinOutcome outcome;
    outcome.resultName = name_;
    try {
      CopyResultToOracle(ui::PageRequest(ui::SnapshotOf(page_), page_, dialogs_, stagingPath()), report, yield_, trap,
                         outcome);
    } catch (const join::RunEnded&) {
      // Reported by the trap.
    }
  }

  core::NoEvents events_;
  core::ThrottledYield yield_{events_};
  QTemporaryDir folder_;
  db::SqliteConnection staging_;
  db::OdbcConnection server_ = test::StandinConnection();
  test::HeadlessJoinPage page_;
  ScriptedDialogs dialogs_;
  std::string name_ = test::UniqueName("RESULT");
  DroppedAtEnd dropResult_{name_};
};

TEST_F(ResultWriterTest, TheStagingResultTableKeepsEveryValueAndEveryNull) {
  const Rows values = {{"NULL"}, {"True"}, {"False"}, {"'True'"}, {"x 'NULL' y"}, {"|mysepz123|"},
                       {"a|mysepz123|b"}, {"O'Brien"}, {""}, {"   "}, {std::nullopt}, {std::string(100000, 'z')},
                       {"Grüße 日本 😀"}};
  // The rows come from a query, as the join's do: two columns per row, the value and its
  // position, so the order and the alignment of values are both checked.
  staging_.execute("CREATE TABLE source(v TEXT, n TEXT)");
  for (std::size_t i = 0; i < values.size(); ++i) {
    staging_.execute("INSERT INTO source VALUES(?, ?)", std::vector<db::Value>{values[i][0], std::to_string(i)});
  }
  ui::PageReport report(page_, dialogs_);
  RunTrap trap([&](const StepFailure& failure) { report.stepFailed(failure); });
  EXPECT_NO_THROW(WriteStagingResultTable(staging_, name_, {"V", "N"}, "SELECT v, n FROM source ORDER BY rowid", trap));

  EXPECT_TRUE(dialogs_.boxes.empty()) << dialogs_.texts().front();
  auto stored = staging_.query("SELECT V, N FROM `" + name_ + "` ORDER BY rowid");
  for (std::size_t i = 0; i < values.size(); ++i) {
    ASSERT_TRUE(stored->next());
    EXPECT_EQ(stored->value(0), values[i][0]) << i;
    EXPECT_EQ(stored->value(1), std::to_string(i));
  }
  EXPECT_FALSE(stored->next());
}

TEST_F(ResultWriterTest, RowsTheServerRejectsAreReportedAndEveryOtherRowIsWritten) {
  const std::string tooLong(2001, 'x');
  const std::size_t count = 2 * ServerBatch::kMaxRows + 500;
  const std::vector<std::size_t> rejected = {3, ServerBatch::kMaxRows + 700, 2 * ServerBatch::kMaxRows + 100};
  Rows rows;
  Rows expected;
  for (std::size_t i = 0; i < count; ++i) {
    db::Value value = "v" + std::to_string(i);
    if (i == 10) value = "";
    if (i == 11) value = std::nullopt;
    if (i == 12) value = std::string(2000, 'y');
    const bool rejects = std::find(rejected.begin(), rejected.end(), i) != rejected.end();
    rows.push_back({std::to_string(i), rejects ? db::Value(tooLong) : value});
    if (!rejects) expected.push_back({std::to_string(i), i == 10 ? std::nullopt : value});
  }
  std::sort(expected.begin(), expected.end());
  stageResult(rows);

  copyToServer();

  ASSERT_EQ(dialogs_.boxes.size(), rejected.size());
  for (const auto& box : dialogs_.boxes) {
    EXPECT_EQ(box.title, "Application Error");
    EXPECT_NE(box.text.find("value too long"), std::string::npos) << box.text;
    EXPECT_NE(box.text.find("Form2.PushButton2_Click at line 348"), std::string::npos) << box.text;
  }
  // Each report names its row, counted from 1 in the result, in the order of the rows
  // whichever session wrote them.
  for (std::size_t i = 0; i < rejected.size(); ++i) {
    const std::string named = "Row " + std::to_string(rejected[i] + 1) + " of the result was not written: ";
    EXPECT_EQ(dialogs_.boxes[i].text.rfind(named, 0), 0u) << named << ::testing::PrintToString(dialogs_.texts());
  }
  EXPECT_EQ(test::ServerTableRows(server_, name_), expected);
  EXPECT_EQ(test::ServerTableColumns(server_, name_), (std::vector<std::string>{"K", "V"}));

  // The bar steps forward, reaches 100 with the last rows and then returns to 0.
  ASSERT_GE(page_.progress.size(), 3u);
  EXPECT_TRUE(std::is_sorted(page_.progress.begin(), page_.progress.end() - 1));
  EXPECT_LT(page_.progress.front(), 100.0);
  EXPECT_EQ(page_.progress[page_.progress.size() - 2], 100.0);
  EXPECT_EQ(page_.progress.back(), 0.0);
  EXPECT_EQ(page_.tables1.entries, std::vector<std::string>{name_});
  EXPECT_EQ(page_.tables2.entries, std::vector<std::string>{name_});
}

// The bar counts rows the server confirmed: four rows step it by a quarter each, and a
// large result by at most 1% a step.
TEST_F(ResultWriterTest, TheBarStepsByTheRowsWritten) {
  stageResult({{"1", "a"}, {"2", "b"}, {"3", "c"}, {"4", "d"}});

  copyToServer();

  EXPECT_TRUE(dialogs_.boxes.empty()) << ::testing::PrintToString(dialogs_.texts());
  EXPECT_EQ(page_.progress, (std::vector<double>{25, 50, 75, 100, 0}));

  Rows many;
  for (int i = 0; i < 100000; ++i) many.push_back({std::to_string(i), "v"});
  staging_.execute("DROP TABLE `" + name_ + "`");
  stageResult(many);
  page_.tables1.entries = {name_};
  dialogs_.yesNoAnswers = {true};
  page_.progress.clear();

  copyToServer();

  ASSERT_GE(page_.progress.size(), 101u);
  EXPECT_LE(page_.progress.front(), 1.0);
  for (std::size_t i = 1; i + 1 < page_.progress.size(); ++i) {
    EXPECT_GT(page_.progress[i], page_.progress[i - 1]) << i;
    EXPECT_LE(page_.progress[i] - page_.progress[i - 1], 1.0 + 1e-9) << i;
  }
  EXPECT_EQ(page_.progress[page_.progress.size() - 2], 100.0);
  EXPECT_EQ(page_.progress.back(), 0.0);
  EXPECT_EQ(test::ServerTableRows(server_, name_).size(), many.size());
}

// A server table of that name that the lists do not show is someone else's: its creation
// fails and is reported, and no row of the result goes into it.
TEST_F(ResultWriterTest, AnUnlistedServerTableOfThatNameIsLeftAsItWas) {
  test::CreateServerTable(server_, name_, R"("K" varchar(10), "V" varchar(10))", {{"theirs", "kept"}});
  stageResult({{"1", "a"}, {"2", "b"}});

  copyToServer();

  ASSERT_EQ(dialogs_.boxes.size(), 1u);
  EXPECT_NE(dialogs_.boxes[0].text.find("already exists"), std::string::npos) << dialogs_.boxes[0].text;
  EXPECT_NE(dialogs_.boxes[0].text.find("at line 306"), std::string::npos) << dialogs_.boxes[0].text;
  EXPECT_EQ(test::ServerTableRows(server_, name_), (Rows{{"theirs", "kept"}}));
  EXPECT_TRUE(page_.tables1.entries.empty());  // not listed as this run's table
  EXPECT_TRUE(page_.tables2.entries.empty());
}

// The question is asked when the lists show the name in any case; the replacement then
// uses the name exactly as typed, finds no table of that name, and ends the write.
TEST_F(ResultWriterTest, TheOverwriteQuestionMatchesIgnoringCaseButTheRemovalIsExact) {
  std::string upper = name_;
  std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
  std::string lower = upper;
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  DroppedAtEnd dropLower(lower);
  test::CreateServerTable(server_, upper, R"("K" varchar(10))", {{"old"}});
  page_.tables1.entries = {upper};
  page_.tables2.entries = {upper};
  name_ = lower;
  stageResult({{"1", "a"}});
  dialogs_.yesNoAnswers = {true};

  copyToServer();

  ASSERT_EQ(dialogs_.boxes.size(), 2u);
  EXPECT_EQ(dialogs_.boxes[0].kind, ScriptedDialogs::Kind::AskYesNo);
  EXPECT_EQ(dialogs_.boxes[0].text, "Would you like to overwrite " + lower + "?");
  EXPECT_EQ(dialogs_.boxes[0].title, "Overwrite?");
  EXPECT_NE(dialogs_.boxes[1].text.find("at line 278"), std::string::npos) << dialogs_.boxes[1].text;
  EXPECT_EQ(test::ServerTableRows(server_, upper), (Rows{{"old"}}));
  EXPECT_FALSE(oracle::TableExists(server_, lower));
  EXPECT_EQ(page_.tables1.entries, (std::vector<std::string>{upper}));
  EXPECT_EQ(page_.tables2.entries, (std::vector<std::string>{upper}));
}

}  // namespace
}  // namespace varnolt::join
