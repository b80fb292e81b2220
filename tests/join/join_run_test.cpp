#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <filesystem>

#include "db/sqlite_connection.h"
#include "join/join_run.h"
#include "join/join_tables.h"
#include "join/recording_report.h"

// The staging path's run as a front end asks for it: the result equals the server's own
// join, and the run tells its front end what it did.
namespace varnolt::join {
namespace {

using test::DroppedAtEnd;
using test::RecordingReport;
using test::Rows;
using test::UniqueName;

class JoinRunTest : public ::testing::Test {
 protected:
  std::string stagingPath() const { return folder_.filePath("temp.mdb").toStdString(); }

  void createDeptAndLocation() { test::CreateDeptAndLocation(server_, a_, b_); }

  // The join of a and b into `result`, its name counted in namesAsked_ each time it is asked.
  JoinRequest request(const JoinSide& a, const JoinSide& b, const std::string& result) {
    JoinRequest request = test::ReplacingRequest(a, b, result, stagingPath());
    request.resultExists = [](const std::string&) { return false; };
    request.resultName = [this, result] {
      ++namesAsked_;
      return result;
    };
    return request;
  }

  JoinOutcome run(const JoinRequest& request, RecordingReport& report) {
    core::NoEvents events;
    return RunJoin(request, report, events);
  }

  // The staging table's rows in stored order, null kept apart from the empty text.
  Rows stagingRows(const std::string& table) {
    db::SqliteConnection staging;
    staging.open(stagingPath());
    auto rows = staging.query("SELECT * FROM `" + table + "`");
    return test::SortedRows(*rows);
  }

  QTemporaryDir folder_;
  db::OdbcConnection server_ = test::StandinConnection();
  RecordingReport report_;
  int namesAsked_ = 0;
  std::string a_ = UniqueName("DEPT"), b_ = UniqueName("LOC"), result_ = UniqueName("JOINED");
  DroppedAtEnd dropA_{a_}, dropB_{b_}, dropResult_{result_};
};

TEST_F(JoinRunTest, TheNewTableHoldsTheServersOwnFullOuterJoin) {
  createDeptAndLocation();
  std::vector<JoinStage> stages;
  report_.onStageEnded = [&stages](JoinStage stage) { stages.push_back(stage); };
  ASSERT_FALSE(std::filesystem::exists(stagingPath()));  // a missing staging file is created

  const JoinOutcome outcome = run(request({a_, {"DEPTNO"}}, {b_, {"DEPTNO"}}, result_), report_);

  EXPECT_TRUE(outcome.written());
  EXPECT_TRUE(test::ReportedNothing(report_));
  EXPECT_EQ(namesAsked_, 1);

  const Rows expected = test::ServerOwnJoin(server_, a_, "DEPTNO", b_, "DEPTNO");
  EXPECT_EQ(expected.size(), 11u);  // 5 matched, 3 unmatched on each side; duplicates once
  EXPECT_EQ(test::ServerTableRows(server_, result_), expected);
  EXPECT_EQ(test::ServerTableColumns(server_, result_),
            (std::vector<std::string>{"DEPTNO", "Id", "NAME", "NOTE", "DEPTNO1", "ID1", "LOC"}));
  // The staging result table holds the same rows: every value whole, no value turned
  // into a null or a boolean.
  EXPECT_EQ(stagingRows(result_), expected);

  EXPECT_EQ(report_.created, std::vector<std::string>{result_});
  EXPECT_TRUE(report_.dropped.empty());
  ASSERT_FALSE(report_.busyStates.empty());
  EXPECT_TRUE(report_.busyStates.front());
  EXPECT_FALSE(report_.busyStates.back());
  ASSERT_GE(report_.progressValues.size(), 2u);
  EXPECT_EQ(report_.progressValues[report_.progressValues.size() - 2], 100.0);
  EXPECT_EQ(report_.progressValues.back(), 0.0);
  EXPECT_EQ(stages, (std::vector<JoinStage>{JoinStage::FirstCopy, JoinStage::SecondCopy, JoinStage::Retypes,
                                            JoinStage::JoinQuery, JoinStage::StagingResultTable,
                                            JoinStage::ServerTable}));
}

TEST_F(JoinRunTest, TheSameTableOnBothSidesJoinsTwoCopiesOfIt) {
  createDeptAndLocation();

  EXPECT_TRUE(run(request({a_, {"Id"}}, {a_, {"Id"}}, result_), report_).written());

  EXPECT_TRUE(test::ReportedNothing(report_));
  EXPECT_EQ(test::ServerTableRows(server_, result_), test::ServerOwnJoin(server_, a_, "Id", a_, "Id"));
  EXPECT_EQ(test::ServerTableColumns(server_, result_),
            (std::vector<std::string>{"DEPTNO", "Id", "NAME", "NOTE", "DEPTNO1", "Id1", "NAME1", "NOTE1"}));
}

// The result's name may be one the staging file already uses: a staged copy's own name
// (in any case) or an earlier result's. The new table still holds exactly the join.
TEST_F(JoinRunTest, AResultNamedLikeAStagingTableStillHoldsTheJoin) {
  createDeptAndLocation();
  const Rows expected = test::ServerOwnJoin(server_, a_, "DEPTNO", b_, "DEPTNO");
  for (const std::string& name : {std::string("Table1"), std::string("TABLE2"), result_}) {
    SCOPED_TRACE(name);
    DroppedAtEnd dropName(name);
    server_.execute("DROP TABLE IF EXISTS " + oracle::QuoteOracleName(name));
    RecordingReport report;
    EXPECT_TRUE(run(request({a_, {"DEPTNO"}}, {b_, {"DEPTNO"}}, name), report).written());
    EXPECT_TRUE(test::ReportedNothing(report));
    EXPECT_EQ(test::ServerTableRows(server_, name), expected);
    EXPECT_EQ(stagingRows(name), expected);
  }
}

TEST_F(JoinRunTest, ACancelledNameEndsTheRunQuietlyAfterTheCopies) {
  createDeptAndLocation();

  const JoinOutcome outcome = run(request({a_, {"DEPTNO"}}, {b_, {"DEPTNO"}}, ""), report_);

  EXPECT_EQ(outcome.end, RunEnd::NoName);
  EXPECT_EQ(namesAsked_, 1);
  EXPECT_TRUE(report_.failures.empty()) << ::testing::PrintToString(report_.failures);
  EXPECT_EQ(report_.busyStates, (std::vector<bool>{true, false}));
  EXPECT_TRUE(report_.progressValues.empty());
  EXPECT_TRUE(report_.created.empty());
  EXPECT_EQ(stagingRows("Table1").size(), test::DeptRows().size());
  db::SqliteConnection staging;
  staging.open(stagingPath());
  auto tables = staging.query("SELECT name FROM sqlite_schema WHERE type = 'table' ORDER BY name");
  EXPECT_EQ(test::SortedRows(*tables), (Rows{{"Table1"}, {"Table2"}}));
}

TEST_F(JoinRunTest, AnEmptyResultCreatesBothTablesWithoutRows) {
  test::CreateServerTable(server_, a_, R"("K" varchar(10), "V" varchar(10))", {});
  test::CreateServerTable(server_, b_, R"("K" varchar(10), "W" varchar(10))", {});

  EXPECT_TRUE(run(request({a_, {"K"}}, {b_, {"K"}}, result_), report_).written());

  EXPECT_TRUE(report_.failures.empty()) << ::testing::PrintToString(report_.failures);
  EXPECT_EQ(test::ServerTableColumns(server_, result_), (std::vector<std::string>{"K", "V", "K1", "W"}));
  EXPECT_TRUE(test::ServerTableRows(server_, result_).empty());
  EXPECT_TRUE(stagingRows(result_).empty());
  for (double percent : report_.progressValues) EXPECT_EQ(percent, 0.0);  // the bar never moves
  EXPECT_EQ(report_.created, std::vector<std::string>{result_});
}

// A table the run cannot copy is reported once, with the step that failed, and the run
// ends there: no name is asked and nothing is written.
TEST_F(JoinRunTest, AFailingCopyIsReportedWithItsLine) {
  createDeptAndLocation();

  const JoinOutcome outcome = run(request({a_, {"DEPTNO"}}, {UniqueName("MISSING"), {"DEPTNO"}}, result_), report_);

  EXPECT_TRUE(outcome.failed());
  ASSERT_EQ(report_.failures.size(), 1u) << ::testing::PrintToString(report_.failures);
  EXPECT_NE(report_.failures[0].text.find("does not exist"), std::string::npos) << report_.failures[0].text;
  EXPECT_EQ(report_.failures[0].line, 126);
  EXPECT_TRUE(report_.rejected.empty());
  ASSERT_FALSE(report_.busyStates.empty());
  EXPECT_FALSE(report_.busyStates.back());
  EXPECT_EQ(namesAsked_, 0);
  EXPECT_TRUE(report_.created.empty());
}

}  // namespace
}  // namespace varnolt::join
