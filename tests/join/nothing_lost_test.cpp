#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <csignal>
#include <functional>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "join/join_run.h"
#include "join/join_tables.h"
#include "join/leftovers.h"
#include "join/recording_report.h"
#include "join/result_placement.h"
#include "oracle/catalogue.h"
#include "oracle/identifier.h"

// Faults in the middle of a run that replaces a user's table: whatever happens, the table
// is afterwards either untouched or the complete new join, at the latest once the next
// run has swept up.
namespace varnolt::join {
namespace {

using test::RecordingReport;
using test::Rows;
using test::UniqueName;

// Runs a hook at every turn of the event loop.
struct HookedEvents final : core::EventYield {
  std::function<void()> hook;
  void processEvents() override {
    if (hook) hook();
  }
};

// Every work or set-aside table on the server.
std::vector<std::string> LeftoverTables(db::OdbcConnection& server) {
  std::vector<std::string> found;
  for (const std::string& table : oracle::TableNames(server)) {
    if (WorkTable::IsWorkTableName(table) || WorkTable::IsSetAsideName(table)) found.push_back(table);
  }
  return found;
}

// Waits until leftovers are old enough to be swept, and sweeps them.
void SweepOnceOldEnough(db::OdbcConnection& server) {
  std::this_thread::sleep_for(std::chrono::seconds(6));
  SweepLeftovers(server);
}

class NothingLostTest : public ::testing::Test {
 protected:
  // A of 3,000 rows and B of 2,000, so that both the copies and the write take several
  // batches; the user's table `result_` holds two rows of an earlier run.
  void SetUp() override {
    server_.execute("CREATE TABLE " + oracle::QuoteOracleName(a_) +
                    " AS SELECT g::varchar AS \"K\", 'a' || g AS \"V\" FROM generate_series(1, 3000) g");
    server_.execute("CREATE TABLE " + oracle::QuoteOracleName(b_) +
                    " AS SELECT (g * 2)::varchar AS \"K\", 'b' || g AS \"W\" FROM generate_series(1, 2000) g");
    test::CreateServerTable(server_, result_, R"("OLD" text)", old_);
  }

  JoinRequest request() const {
    return test::ReplacingRequest({a_, {"K"}}, {b_, {"K"}}, result_, folder_.filePath("temp.mdb").toStdString());
  }

  Rows resultRows() { return test::ServerTableRows(server_, result_); }
  Rows fullJoin() { return test::ServerOwnJoin(server_, a_, "K", b_, "K"); }

  // Ends every other session of the stand-in that the filter names.
  void endSessions(const std::string& where) {
    server_.query("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE pid <> pg_backend_pid() AND "
                  "datname = current_database() AND " + where)
        ->next();
  }

  db::OdbcConnection server_ = test::StandinConnection();
  QTemporaryDir folder_;
  const Rows old_ = {{"kept"}, {"too"}};
  std::string a_ = UniqueName("SAFE_A"), b_ = UniqueName("SAFE_B"), result_ = UniqueName("SAFE_R");
  test::DroppedAtEnd dropA_{a_}, dropB_{b_}, dropResult_{result_};
};

// The session copying the second table is ended half-way: the run ends at that copy, no
// name is asked, and nothing of the half copy reaches the server.
TEST_F(NothingLostTest, ACopyWhoseSessionEndsHalfWayEndsTheRun) {
  RecordingReport report;
  bool copying = false, ended = false;
  int turns = 0;
  report.onStage = [&](JoinStage stage) { copying = stage == JoinStage::SecondCopy; };
  HookedEvents events;
  events.hook = [&] {
    if (copying && !ended && ++turns == 50) {
      endSessions("state <> 'idle'");
      ended = true;
    }
  };
  bool asked = false;
  JoinRequest request = this->request();
  request.resultName = [&] {
    asked = true;
    return result_;
  };

  const JoinOutcome outcome = RunJoin(request, report, events, std::chrono::milliseconds(0));

  ASSERT_TRUE(ended);
  ASSERT_EQ(report.failures.size(), 1u) << ::testing::PrintToString(report.failures);
  EXPECT_EQ(report.failures[0].line, 126);
  EXPECT_TRUE(outcome.failed());
  EXPECT_FALSE(outcome.written());
  EXPECT_FALSE(asked);
  EXPECT_EQ(resultRows(), old_);
  EXPECT_EQ(report.busyStates.back(), false);
}

// The work table disappears while the rows go in: one report of the failed write, no
// row reported as rejected, and the user's table untouched.
//
// The table goes once the server holds some of its rows, not once the progress moves:
// batches are confirmed in order, so the progress may stand still while the other
// session writes nearly every batch. While the server holds no row, the run has handed
// over at most four of the hundred batches (one being written and one waiting for each
// session), and it yields again within two more: most are still to go when the table goes.
TEST_F(NothingLostTest, AWriteWhoseWorkTableDisappearsFailsOnce) {
  RecordingReport report;
  bool writing = false, dropped = false;
  report.onStage = [&](JoinStage stage) { writing = stage == JoinStage::ServerTable; };
  HookedEvents events;
  events.hook = [&] {
    if (dropped || !writing) return;
    const std::vector<std::string> work = LeftoverTables(server_);
    if (work.empty()) return;
    ASSERT_EQ(work.size(), 1u);
    if (!server_.query("SELECT 1 FROM " + oracle::QuoteOracleName(work[0]))->next()) return;
    // Its run's lock goes with the session that holds it.
    endSessions("pid IN (SELECT l.pid FROM pg_locks l JOIN pg_class c ON c.oid = l.relation WHERE c.relname = '" +
                work[0] + "' AND l.mode = 'RowShareLock')");
    server_.execute("DROP TABLE " + oracle::QuoteOracleName(work[0]));
    dropped = true;
  };

  const JoinOutcome outcome = RunJoin(request(), report, events, std::chrono::milliseconds(0));

  ASSERT_TRUE(dropped);
  ASSERT_EQ(report.failures.size(), 1u) << ::testing::PrintToString(report.failures);
  EXPECT_EQ(report.failures[0].line, 348);
  EXPECT_NE(report.failures[0].text.find("does not exist"), std::string::npos) << report.failures[0].text;
  EXPECT_TRUE(report.rejected.empty()) << report.rejected.size();
  EXPECT_FALSE(outcome.written());
  EXPECT_EQ(resultRows(), old_);
  EXPECT_TRUE(report.created.empty());
  EXPECT_TRUE(report.dropped.empty());
}

// Another run sweeps while this one writes, long after this one's work table was made:
// the work table is left alone, and this run puts the whole join in place.
TEST_F(NothingLostTest, ASweepWhileAnotherRunWritesLeavesItsWorkTable) {
  RecordingReport report;
  bool swept = false;
  HookedEvents events;
  db::OdbcConnection other = test::StandinConnection();
  events.hook = [&] {
    if (swept || report.progressValues.empty() || report.progressValues.back() <= 0) return;
    SweepOnceOldEnough(other);
    EXPECT_EQ(LeftoverTables(other).size(), 1u);
    swept = true;
  };

  const JoinOutcome outcome = RunJoin(request(), report, events, std::chrono::milliseconds(0));

  ASSERT_TRUE(swept);
  EXPECT_TRUE(report.failures.empty()) << ::testing::PrintToString(report.failures);
  EXPECT_TRUE(outcome.written());
  EXPECT_EQ(resultRows(), fullJoin());
  EXPECT_EQ(report.dropped, std::vector<std::string>{result_});
  EXPECT_EQ(report.created, std::vector<std::string>{result_});
  EXPECT_TRUE(LeftoverTables(server_).empty());
}

// The process is killed at each step of putting a new table in the place of an old one.
// Right after, the old rows are under the result's name or aside, never gone; once a
// later run has swept, the name holds the old rows or the whole new table, and nothing
// else is left.
TEST_F(NothingLostTest, AProcessKilledWhileItPutsTheResultInPlace) {
  struct Case {
    PlacementStep killedAt;
    bool newTableWins;
  };
  const std::vector<Case> cases = {{PlacementStep::SetAsideOld, false},
                                   {PlacementStep::RenameWork, false},
                                   {PlacementStep::DropOld, true},
                                   {PlacementStep::ClearMark, true}};
  const Rows fresh = {{"here"}, {"new"}, {"rows"}};  // sorted, as ServerTableRows gives them
  std::vector<std::string> names;
  std::vector<std::unique_ptr<test::DroppedAtEnd>> drops;
  for (const Case& c : cases) {
    const std::string name = UniqueName("KILLED");
    names.push_back(name);
    drops.push_back(std::make_unique<test::DroppedAtEnd>(name));
    test::CreateServerTable(server_, name, R"("OLD" text)", old_);

    static PlacementStep killAt;
    killAt = c.killedAt;
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
      SetPlacementHook([](PlacementStep step) {
        if (step == killAt) raise(SIGKILL);
      });
      RecordingReport report;
      RunTrap trap([](const StepFailure&) { _exit(3); });
      JoinOutcome outcome;
      outcome.resultName = name;
      PlaceResult(test::ReplacingRequest({}, {}, name, {}), report, trap, outcome, {},
                  [&](db::OdbcConnection& server, WorkTable& work) {
                    work.create({"NEW"});
                    server.executeBatch("INSERT INTO " + oracle::QuoteOracleName(work.name()) + " VALUES (?)", 1,
                                        std::vector<db::Value>{"new", "rows", "here"});
                    return WorkTableFill{3, 0};
                  });
      _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "step " << static_cast<int>(c.killedAt);

    const bool underName = oracle::TableExists(server_, name);
    if (!underName || test::ServerTableRows(server_, name) != (c.newTableWins ? fresh : old_)) {
      // The old rows stand aside, under a name a sweep puts back.
      bool aside = false;
      for (const std::string& table : LeftoverTables(server_)) {
        aside = aside || (WorkTable::IsSetAsideName(table) && test::ServerTableRows(server_, table) == old_);
      }
      EXPECT_TRUE(aside) << "step " << static_cast<int>(c.killedAt);
    }
  }

  SweepOnceOldEnough(server_);

  for (std::size_t i = 0; i < cases.size(); ++i) {
    EXPECT_EQ(test::ServerTableRows(server_, names[i]), cases[i].newTableWins ? fresh : old_)
        << "step " << static_cast<int>(cases[i].killedAt);
  }
  EXPECT_EQ(LeftoverTables(server_), std::vector<std::string>{});
}

}  // namespace
}  // namespace varnolt::join
