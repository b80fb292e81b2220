#include "join/join_run.h"

#include <optional>
#include <vector>

#include "core/procedure_trap.h"
#include "db/sqlite_connection.h"
#include "join/result_columns.h"
#include "join/result_writer.h"
#include "join/work_table.h"
#include "oracle/table_copy.h"
#include "staging/outer_join_query.h"
#include "staging/staging_database.h"
#include "staging/staging_lock.h"

namespace varnolt::join {
namespace {

constexpr const char* kFirstTable = "Table1";
constexpr const char* kSecondTable = "Table2";

// The steps of one run, each numbered as the window's error report numbers it.
class JoinSteps {
 public:
  JoinSteps(const JoinRequest& request, JoinReport& report, core::ThrottledYield& yield, JoinOutcome& outcome)
      : request_(request),
        report_(report),
        yield_(yield),
        outcome_(outcome),
        trap_([this](int line, const std::string& text) {
          outcome_.failed = true;
          report_.stepFailed(line, text);
        }) {}

  void run() {
    const auto runStart = WorkTable::Clock::now();
    trap_.run(122, [&] { report_.busy(true); });
    copyBothTables();
    if (!lock_) {
      trap_.run(374, [&] { report_.busy(false); });
      return;
    }
    retypeJoinFields();
    openStaging();
    prepareJoin();
    trap_.run(140, [&] { outcome_.resultName = request_.resultName(); });
    if (outcome_.resultName.empty()) {
      trap_.run(374, [&] { report_.busy(false); });
      return;
    }
    const bool stored = storeJoin();
    trap_.run(256, [&] { staging_.close(); });
    // The server gets the result only as this run stored it. A staging table of that
    // name that the run could not write holds an earlier result and must not replace
    // the user's table.
    if (stored) writeServerTable(runStart);
    trap_.run(374, [&] { report_.busy(false); });
  }

 private:
  void copyBothTables() {
    stage(JoinStage::FirstCopy, [&] {
      trap_.run(124, [&] {
        lock_.emplace(request_.stagingPath);
        staging::MakeStagingFilePrivate(request_.stagingPath);
        oracle::CopyTableToStaging(request_.login, request_.a.table, kFirstTable, request_.stagingPath, yield_);
      });
    });
    // Without the staging file to itself the run ends here, leaving the file alone.
    if (!lock_) return;
    stage(JoinStage::SecondCopy, [&] {
      trap_.run(126, [&] {
        oracle::CopyTableToStaging(request_.login, request_.b.table, kSecondTable, request_.stagingPath, yield_);
      });
    });
  }

  void retypeJoinFields() {
    stage(JoinStage::Retypes, [&] {
      trap_.run(128, [&] { staging::AlterStagingColumn(kFirstTable, request_.a.field, request_.stagingPath); });
      trap_.run(130, [&] { staging::AlterStagingColumn(kSecondTable, request_.b.field, request_.stagingPath); });
    });
  }

  void openStaging() {
    trap_.run(134, [&] {
      staging_ = staging::OpenStaging(request_.stagingPath);
      // The engine calls this every few thousand of its steps: yield by the clock alone.
      staging_.setProgressWork([this] { yield_.due(); });
    });
  }

  // Compiles the join, which names a missing table or column, and reads its columns.
  void prepareJoin() {
    stage(JoinStage::JoinQuery, [&] {
      trap_.run(136, [&] { query_ = staging::BuildOuterJoinQuery(kFirstTable, request_.a.field, kSecondTable, request_.b.field); });
      trap_.run(138, [&] {
        db::SqliteStatement join = staging_.prepare(query_);
        for (int i = 0; i < join.columnCount(); ++i) joinColumns_.push_back(join.columnName(i));
      });
    });
  }

  bool storeJoin() {
    bool stored = false;
    stage(JoinStage::StagingResultTable, [&] {
      std::vector<std::string> columns;
      if (!trap_.run(148, [&] { columns = ResultColumnNames(joinColumns_, request_.suffix); })) return;
      // A join that did not compile has no columns: there is nothing to store.
      if (columns.empty()) return;
      stored = WriteStagingResultTable(staging_, outcome_.resultName, columns, query_, trap_);
    });
    return stored;
  }

  void writeServerTable(WorkTable::Clock::time_point runStart) {
    stage(JoinStage::ServerTable, [&] {
      const ServerWrite write = CopyResultToOracle(request_, report_, yield_, trap_, outcome_.resultName, runStart);
      outcome_.refused = write.refused;
      outcome_.written = write.written;
      outcome_.rowsWritten = write.rowsWritten;
      outcome_.rowsRejected = write.rowsRejected;
    });
  }

  template <class Work>
  void stage(JoinStage stage, Work work) {
    report_.stageStarted(stage);
    work();
    report_.stageEnded(stage);
  }

  const JoinRequest& request_;
  JoinReport& report_;
  core::ThrottledYield& yield_;
  JoinOutcome& outcome_;
  core::ProcedureTrap trap_;
  std::optional<staging::StagingLock> lock_;  // held to the end of the run
  db::SqliteConnection staging_;
  std::string query_;
  std::vector<std::string> joinColumns_;
};

}  // namespace

JoinOutcome RunJoin(const JoinRequest& request, JoinReport& report, core::EventYield& events,
                    std::chrono::milliseconds yieldInterval) {
  JoinOutcome outcome;
  core::ThrottledYield yield(events, yieldInterval, [&report] { return report.stopRequested(); });
  try {
    JoinSteps(request, report, yield, outcome).run();
  } catch (const core::WorkStopped&) {
    outcome.stopped = true;
    report.progress(0);
    report.busy(false);
  }
  return outcome;
}

}  // namespace varnolt::join
