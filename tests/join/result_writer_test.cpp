#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <algorithm>
#include <cctype>

#include "db/sqlite_connection.h"
#include "join/in_server_join.h"
#include "join/join_tables.h"
#include "join/recording_report.h"
#include "join/result_statements.h"
#include "join/result_writer.h"
#include "join/server_batch.h"
#include "oracle/catalogue.h"
#include "staging/staging_database.h"
#include "support/bound_tables.h"
#include "support/statement_shape.h"

namespace varnolt::join {
namespace {

using test::DroppedAtEnd;
using test::RecordingReport;
using test::Rows;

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

  // The server write as a run does it, into report_. The front end knows a table of the
  // result's name when known_ says so, and lets the result replace it.
  void copyToServer() {
    JoinRequest request = test::ReplacingRequest({}, {}, name_, stagingPath());
    request.resultExists = [this](const std::string&) { return known_; };
    request.mayReplace = [this](const std::string& name) {
      replaceAsked_.push_back(name);
      return true;
    };
    RunTrap trap([&](const StepFailure& failure) { report_.stepFailed(failure); });
    JoinOutcome outcome;
    outcome.resultName = name_;
    try {
      CopyResultToOracle(request, report_, yield_, trap, outcome);
    } catch (const RunEnded&) {
      // Reported by the trap.
    }
  }

  core::NoEvents events_;
  core::ThrottledYield yield_{events_};
  QTemporaryDir folder_;
  db::SqliteConnection staging_;
  db::OdbcConnection server_ = test::StandinConnection();
  RecordingReport report_;
  bool known_ = false;
  std::vector<std::string> replaceAsked_;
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
  RunTrap trap([&](const StepFailure& failure) { report_.stepFailed(failure); });
  EXPECT_NO_THROW(WriteStagingResultTable(staging_, name_, {"V", "N"}, "SELECT v, n FROM source ORDER BY rowid", trap));

  EXPECT_TRUE(report_.failures.empty()) << ::testing::PrintToString(report_.failures);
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

  EXPECT_TRUE(report_.failures.empty()) << ::testing::PrintToString(report_.failures);
  ASSERT_EQ(report_.rejected.size(), rejected.size());
  for (const std::string& text : report_.rejected) EXPECT_NE(text.find("value too long"), std::string::npos) << text;
  // Each report names its row, counted from 1 in the result, in the order of the rows
  // whichever session wrote them.
  for (std::size_t i = 0; i < rejected.size(); ++i) {
    const std::string named = "Row " + std::to_string(rejected[i] + 1) + " of the result was not written: ";
    EXPECT_EQ(report_.rejected[i].rfind(named, 0), 0u) << named << ::testing::PrintToString(report_.rejected);
  }
  EXPECT_EQ(test::ServerTableRows(server_, name_), expected);
  EXPECT_EQ(test::ServerTableColumns(server_, name_), (std::vector<std::string>{"K", "V"}));

  // The progress steps forward, reaches 100 with the last rows and then returns to 0.
  const std::vector<double>& progress = report_.progressValues;
  ASSERT_GE(progress.size(), 3u);
  EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end() - 1));
  EXPECT_LT(progress.front(), 100.0);
  EXPECT_EQ(progress[progress.size() - 2], 100.0);
  EXPECT_EQ(progress.back(), 0.0);
  EXPECT_EQ(report_.created, std::vector<std::string>{name_});
}

// The progress counts rows the server confirmed: four rows step it by a quarter each,
// and a large result by at most 1% a step.
TEST_F(ResultWriterTest, TheBarStepsByTheRowsWritten) {
  stageResult({{"1", "a"}, {"2", "b"}, {"3", "c"}, {"4", "d"}});

  copyToServer();

  EXPECT_TRUE(test::ReportedNothing(report_));
  EXPECT_EQ(report_.progressValues, (std::vector<double>{25, 50, 75, 100, 0}));

  Rows many;
  for (int i = 0; i < 100000; ++i) many.push_back({std::to_string(i), "v"});
  staging_.execute("DROP TABLE `" + name_ + "`");
  stageResult(many);
  known_ = true;
  report_.progressValues.clear();

  copyToServer();

  EXPECT_EQ(replaceAsked_, std::vector<std::string>{name_});
  const std::vector<double>& progress = report_.progressValues;
  ASSERT_GE(progress.size(), 101u);
  EXPECT_LE(progress.front(), 1.0);
  for (std::size_t i = 1; i + 1 < progress.size(); ++i) {
    EXPECT_GT(progress[i], progress[i - 1]) << i;
    EXPECT_LE(progress[i] - progress[i - 1], 1.0 + 1e-9) << i;
  }
  EXPECT_EQ(progress[progress.size() - 2], 100.0);
  EXPECT_EQ(progress.back(), 0.0);
  EXPECT_EQ(test::ServerTableRows(server_, name_).size(), many.size());
}

// A server table of that name that the front end does not know of is someone else's: its
// creation fails and is reported, and no row of the result goes into it.
TEST_F(ResultWriterTest, AnUnlistedServerTableOfThatNameIsLeftAsItWas) {
  test::CreateServerTable(server_, name_, R"("K" varchar(10), "V" varchar(10))", {{"theirs", "kept"}});
  stageResult({{"1", "a"}, {"2", "b"}});

  copyToServer();

  EXPECT_TRUE(report_.rejected.empty());
  ASSERT_EQ(report_.failures.size(), 1u) << ::testing::PrintToString(report_.failures);
  EXPECT_NE(report_.failures[0].text.find("already exists"), std::string::npos) << report_.failures[0].text;
  EXPECT_EQ(report_.failures[0].line, 306);
  EXPECT_TRUE(replaceAsked_.empty());
  EXPECT_EQ(test::ServerTableRows(server_, name_), (Rows{{"theirs", "kept"}}));
  EXPECT_TRUE(report_.created.empty());  // not told as this run's table
}

// A table the front end knows under the name in another case may be replaced: the
// replacement uses the name exactly as typed, finds no table of that name, and ends the
// write, leaving the other table as it was.
TEST_F(ResultWriterTest, TheReplacementOfATableKnownInAnotherCaseIsExact) {
  std::string upper = name_;
  std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
  std::string lower = upper;
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  DroppedAtEnd dropLower(lower);
  test::CreateServerTable(server_, upper, R"("K" varchar(10))", {{"old"}});
  name_ = lower;
  stageResult({{"1", "a"}});
  known_ = true;

  copyToServer();

  EXPECT_EQ(replaceAsked_, std::vector<std::string>{lower});
  EXPECT_TRUE(report_.rejected.empty());
  ASSERT_EQ(report_.failures.size(), 1u) << ::testing::PrintToString(report_.failures);
  EXPECT_EQ(report_.failures[0].line, 278);
  EXPECT_EQ(test::ServerTableRows(server_, upper), (Rows{{"old"}}));
  EXPECT_FALSE(oracle::TableExists(server_, lower));
  EXPECT_TRUE(report_.created.empty());
  EXPECT_TRUE(report_.dropped.empty());
}

}  // namespace
}  // namespace varnolt::join
