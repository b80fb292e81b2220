#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <functional>
#include <optional>
#include <thread>

#include "db/sqlite_connection.h"
#include "join/join_run.h"
#include "join/join_tables.h"
#include "join/recording_report.h"
#include "join/server_loss.h"

// The server goes away in the middle of a join run and comes back: every failing step is
// reported with its line, the staging file stays sound, and the next run writes the
// whole join. A stop asked for part-way leaves as little.
namespace varnolt::join {
namespace {

using test::RecordingReport;
using test::Rows;
using test::UniqueName;

// The lines the run reported, as the window numbers them: each failed step's, then each
// rejected row's.
std::vector<int> ReportedLines(const RecordingReport& report) {
  std::vector<int> lines;
  for (const auto& failure : report.failures) lines.push_back(failure.line);
  lines.insert(lines.end(), report.rejected.size(), WindowLine(JoinStep::WriteRows));
  return lines;
}

// Asks the run to stop at the first turn of the event loop once the condition holds, as
// a front end's close box would.
class StopAtTurn final : public core::EventYield {
 public:
  explicit StopAtTurn(std::function<bool()> when) : when_(std::move(when)) {}
  void processEvents() override {
    if (when_()) asked = true;
  }

  bool asked = false;

 private:
  std::function<bool()> when_;
};

class ServerLossTest : public ::testing::Test {
 protected:
  void SetUp() override { test::CreateTablesOfSeveralBatches(a_, b_); }

  std::string stagingPath() const { return folder_.filePath("temp.mdb").toStdString(); }

  // The join of a.x with b.y into result_, replacing a table of that name the server holds.
  JoinRequest request(const std::string& x = "K", const std::string& y = "K") const {
    JoinRequest request = test::ReplacingRequest({a_, {x}}, {b_, {y}}, result_, stagingPath());
    request.resultExists = test::StandinHasTable;
    return request;
  }

  // Runs the join with the server stopped part-way, as a crash would, and starts the
  // server again. Returns what the run reported.
  RecordingReport joinThroughLoss(std::optional<JoinStage> after, int turn) {
    RecordingReport report;
    test::ServerStopper stopper(after, turn);
    report.onStageEnded = [&stopper](JoinStage stage) { stopper.stageEnded(stage); };
    RunJoin(request(), report, stopper, std::chrono::milliseconds(0));
    report.onStageEnded = nullptr;

    EXPECT_TRUE(stopper.stoppedOnce);
    EXPECT_FALSE(ReportedLines(report).empty());
    EXPECT_FALSE(report.busyStates.empty() || report.busyStates.back());
    EXPECT_EQ(test::StagingIntegrity(stagingPath()), "ok");
    stopper.resume();
    return report;
  }

  // Runs the join again once the server is back, as the user would: the whole join is
  // written, replacing the table of its name if one stands, and nothing of the lost run
  // is left on the server. A work table is swept only once it is a few seconds old, so
  // the run waits for that first.
  void joinAgain() {
    if (!test::WorkTablesOnServer().empty()) std::this_thread::sleep_for(std::chrono::seconds(6));
    const bool replacing = test::StandinHasTable(result_);
    RecordingReport again;
    EXPECT_TRUE(RunJoin(request(), again, events_).written());
    EXPECT_TRUE(test::ReportedNothing(again));
    db::OdbcConnection server = test::StandinConnection();
    EXPECT_EQ(test::ServerTableRows(server, result_), test::ServerOwnJoin(server, a_, "K", b_, "K"));
    EXPECT_EQ(again.created, std::vector<std::string>{result_});
    EXPECT_EQ(again.dropped, replacing ? std::vector<std::string>{result_} : std::vector<std::string>{});
    EXPECT_EQ(test::WorkTablesOnServer(), std::vector<std::string>{});
    EXPECT_EQ(test::StagingIntegrity(stagingPath()), "ok");
  }

  core::NoEvents events_;
  QTemporaryDir folder_;
  std::string a_ = UniqueName("LOSS_A"), b_ = UniqueName("LOSS_B"), result_ = UniqueName("LOSS_R");
  test::DroppedAtEnd dropA_{a_}, dropB_{b_}, dropResult_{result_};
};

TEST_F(ServerLossTest, DuringTheCopyIntoStaging) {
  const std::vector<int> lines = ReportedLines(joinThroughLoss(std::nullopt, 20));
  ASSERT_FALSE(lines.empty());
  EXPECT_TRUE(lines.front() == 124 || lines.front() == 126) << lines.front();
  joinAgain();
}

// The loss is one report, and no table appears under the new name: the rows went into a
// work table, which the next run that reaches the server removes.
TEST_F(ServerLossTest, WhileANewTableIsWrittenNothingAppearsUnderItsName) {
  const RecordingReport report = joinThroughLoss(JoinStage::StagingResultTable, 16);
  EXPECT_EQ(ReportedLines(report), std::vector<int>{348});
  EXPECT_FALSE(test::StandinHasTable(result_));
  EXPECT_TRUE(report.created.empty());
  // The server went away before the work table could be dropped: the next run does it.
  EXPECT_EQ(test::WorkTablesOnServer().size(), 1u);
  joinAgain();
}

// The table may be replaced, then the server goes away while the new rows are written:
// the old table keeps exactly its rows, and the run tells of no table dropped or made.
TEST_F(ServerLossTest, WhileATableIsReplacedTheOldOneKeepsItsRows) {
  {
    db::OdbcConnection server = test::StandinConnection();
    test::CreateServerTable(server, result_, R"("OLD" text)", {{"kept"}, {"too"}});
  }

  const RecordingReport report = joinThroughLoss(JoinStage::StagingResultTable, 16);

  EXPECT_EQ(ReportedLines(report), std::vector<int>{348});
  db::OdbcConnection server = test::StandinConnection();
  EXPECT_EQ(test::ServerTableRows(server, result_), (Rows{{"kept"}, {"too"}}));
  EXPECT_TRUE(report.created.empty());
  EXPECT_TRUE(report.dropped.empty());
  joinAgain();
}

// A stop while the rows go to the server: the run stops at its next batch, reports
// nothing, and leaves no table under the result's name and no work table.
TEST_F(ServerLossTest, AStopWhileTheTableIsWrittenLeavesNothingUnderItsName) {
  RecordingReport report;
  StopAtTurn stopper([&report] { return !report.progressValues.empty(); });
  report.stop = [&stopper] { return stopper.asked; };

  const JoinOutcome outcome = RunJoin(request(), report, stopper, std::chrono::milliseconds(0));

  EXPECT_TRUE(outcome.stopped());
  EXPECT_FALSE(outcome.written());
  EXPECT_TRUE(test::ReportedNothing(report));
  EXPECT_FALSE(test::StandinHasTable(result_));
  EXPECT_EQ(test::WorkTablesOnServer(), std::vector<std::string>{});
  EXPECT_TRUE(report.created.empty());
  EXPECT_FALSE(report.busyStates.empty() || report.busyStates.back());
  ASSERT_FALSE(report.progressValues.empty());
  EXPECT_EQ(report.progressValues.back(), 0.0);
}

// A stop while the join is stored in the staging file: the staging file keeps the result
// table of the earlier run, whole, and nothing of the stopped one.
TEST_F(ServerLossTest, AStopWhileTheJoinIsStoredKeepsTheEarlierStagingResult) {
  RecordingReport first;
  ASSERT_TRUE(RunJoin(request(), first, events_).written()) << ::testing::PrintToString(first.failures);
  const auto stagedRows = [&] {
    db::SqliteConnection staging;
    staging.open(stagingPath());
    auto rows = staging.query("SELECT * FROM `" + result_ + "`");
    return test::SortedRows(*rows);
  };
  const Rows before = stagedRows();
  ASSERT_FALSE(before.empty());

  // The second run joins other fields, so its result would differ from the first.
  RecordingReport report;
  bool storing = false;
  report.onStageEnded = [&storing](JoinStage stage) { storing = storing || stage == JoinStage::JoinQuery; };
  StopAtTurn stopper([&storing] { return storing; });
  report.stop = [&stopper] { return stopper.asked; };
  const JoinOutcome outcome = RunJoin(request("V", "X"), report, stopper, std::chrono::milliseconds(0));

  EXPECT_TRUE(outcome.stopped());
  EXPECT_EQ(stagedRows(), before);
  db::SqliteConnection staging;
  staging.open(stagingPath());
  auto tables = staging.query("SELECT name FROM sqlite_schema WHERE type = 'table' ORDER BY name");
  EXPECT_EQ(test::SortedRows(*tables), (Rows{{result_}, {"Table1"}, {"Table2"}}));
  EXPECT_EQ(test::StagingIntegrity(stagingPath()), "ok");
}

}  // namespace
}  // namespace varnolt::join
