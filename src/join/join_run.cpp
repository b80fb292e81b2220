#include "join/join_run.h"

#include <optional>
#include <vector>

#include "db/sqlite_connection.h"
#include "join/bound_join.h"
#include "join/expected_keys.h"
#include "join/join_sessions.h"
#include "oracle/dialect.h"
#include "oracle/table_columns.h"
#include "join/result_columns.h"
#include "join/join_steps.h"
#include "join/run_trap.h"
#include "join/result_writer.h"
#include "core/result_plan.h"
#include "plan/join_statements.h"
#include "staging/outer_join_query.h"
#include "staging/recorded_types.h"
#include "staging/staged_columns.h"
#include "staging/staging_database.h"
#include "staging/staging_leaves.h"
#include "staging/staging_lock.h"
#include "staging/table_copy.h"

namespace varnolt::join {
namespace {

constexpr const char* kFirstTable = "Table1";
constexpr const char* kSecondTable = "Table2";

// The steps of one run, each numbered as the window's error report numbers it.
class JoinSteps {
 public:
  JoinSteps(const JoinRequest& request, JoinReport& report, core::ThrottledYield& yield, RunTrap& trap,
            JoinOutcome& outcome)
      : request_(request), report_(report), yield_(yield), outcome_(outcome), trap_(trap) {}

  // Each phase feeds the next: the first failed step ends the run, so that nothing is
  // joined from a half copy or written from a half-stored result.
  void run() {
    bindTables();
    copyBothTables();
    retypeJoinFields();
    openStaging();
    prepareJoin();
    trap_.run(JoinStep::AskName, [&] { outcome_.resultName = request_.resultName(); });
    if (outcome_.resultName.empty()) return;
    storeJoin();
    trap_.run(JoinStep::CloseStaging, [&] { staging_.close(); });
    writeServerTable();
  }

 private:
  // The tables read and the request checked before anything is copied, unless the front
  // end bound them as it checked them; the sessions that read them also count the keys of
  // an expected join, then end. A table that cannot be read fails as its copy would.
  void bindTables() {
    std::optional<JoinSessions> sessions;
    const auto open = [&] {
      if (!sessions) sessions.emplace(request_.login, request_.loginB);
    };
    if (request_.bound) {
      bound_ = *request_.bound;
    } else {
      std::vector<oracle::TableColumn> columnsA, columnsB;
      trap_.run(JoinStep::CopyFirst, [&] {
        open();
        columnsA = oracle::ReadTableColumns(sessions->a(), request_.a.owner, request_.a.table);
      });
      trap_.run(JoinStep::CopySecond,
                [&] { columnsB = oracle::ReadTableColumns(sessions->b(), request_.b.owner, request_.b.table); });
      trap_.run(JoinStep::ReadTables, [&] {
        bound_ = BindTables(request_, columnsA, columnsB, oracle::DialectOf(sessions->a().serverInfo()),
                            oracle::DialectOf(sessions->b().serverInfo()), oracle::TableUse::StagingRun);
      });
    }
    if (core::KeyExpectation(request_.options) == core::Expectation::Any) return;
    trap_.run(JoinStep::CheckKeys, open);
    RunKeyCheck(request_, bound_, *sessions, report_, trap_);
  }

  void copyBothTables() {
    stage(JoinStage::FirstCopy, [&] {
      trap_.run(JoinStep::CopyFirst, [&] {
        lock_.emplace(request_.stagingPath);
        staging::MakeStagingFilePrivate(request_.stagingPath);
        stagedA_ = oracle::CopyTableToStaging(request_.login, {request_.a.owner, request_.a.table}, kFirstTable,
                                              request_.stagingPath, yield_, request_.values);
      });
    });
    stage(JoinStage::SecondCopy, [&] {
      trap_.run(JoinStep::CopySecond, [&] {
        stagedB_ = oracle::CopyTableToStaging(request_.loginB.value_or(request_.login),
                                              {request_.b.owner, request_.b.table}, kSecondTable,
                                              request_.stagingPath, yield_, request_.values);
      });
    });
  }

  void retypeJoinFields() {
    stage(JoinStage::Retypes, [&] {
      trap_.run(JoinStep::RetypeFirst, [&] {
        keysA_ = staging::StagingNames(stagedA_, request_.a.fields);
        for (const std::string& field : keysA_) staging::AlterStagingColumn(kFirstTable, field, request_.stagingPath);
      });
      trap_.run(JoinStep::RetypeSecond, [&] {
        keysB_ = staging::StagingNames(stagedB_, request_.b.fields);
        for (const std::string& field : keysB_) staging::AlterStagingColumn(kSecondTable, field, request_.stagingPath);
      });
    });
  }

  void openStaging() {
    trap_.run(JoinStep::OpenStaging, [&] {
      staging_ = staging::OpenStaging(request_.stagingPath);
      // The engine calls this every few thousand of its steps: yield by the clock alone.
      staging_.setProgressWork([this] { yield_.due(); });
    });
  }

  // Compiles the join, which names a missing table or column, and plans the result's
  // columns by their server names.
  void prepareJoin() {
    stage(JoinStage::JoinQuery, [&] {
      trap_.run(JoinStep::BuildQuery, [&] {
        const auto names = [](const std::vector<staging::StagedColumn>& staged, bool server) {
          std::vector<std::string> list;
          for (const staging::StagedColumn& column : staged) list.push_back(server ? column.serverName : column.stagingName);
          return list;
        };
        const plan::JoinPlan plan = plan::Renamed(bound_.plan, kFirstTable, names(stagedA_, false), kSecondTable,
                                                  names(stagedB_, false));
        const bool typed = request_.values == db::ValueMode::Typed;
        std::vector<db::TypedColumn> typesA, typesB;
        if (typed) {
          typesA = staging::RecordedColumnTypes(staging_, kFirstTable);
          typesB = staging::RecordedColumnTypes(staging_, kSecondTable);
        }
        if (plan.comparison) {
          comparisonPlan_ = plan;
          query_ = plan::ComparisonRows(plan, staging::StagingLeaves(request_.values));
          if (typed) joinTypes_ = ComparisonTypes(plan, typesA, typesB);
          return;
        }
        if (request_.options.plain() && core::KeepsMatched(request_.kind) && !plan::AnyPaddedKey(plan)) {
          std::vector<bool> sameKindPairs;
          if (typed)
            for (const plan::KeyCondition& key : plan.keys) sameKindPairs.push_back(key.raw);
          query_ = staging::BuildOuterJoinQuery(kFirstTable, keysA_, kSecondTable, keysB_, request_.kind, sameKindPairs);
          plannedNames_ = staging::ServerNames(stagedA_, stagedB_);
          joinTypes_ = typesA;
          joinTypes_.insert(joinTypes_.end(), typesB.begin(), typesB.end());
          return;
        }
        const staging::StagingLeaves leaves(request_.values);
        query_ = plan::DistinctJoin(plan, leaves);
        plannedNames_ = core::PlannedNames(plan.columns);
        if (typed) joinTypes_ = PlannedTypes(plan, typesA, typesB);
        // Keys compared as something other than the column itself are found through an
        // index on that expression, as plain keys through theirs: on the table the join
        // looks partners up in, B's but for the rows of B alone.
        const bool inA = request_.kind == JoinKind::BOnly;
        for (std::size_t i = 0; i < plan.keys.size(); ++i) {
          if (plan.keys[i].loose.loose() || plan.keys[i].padded)
            staging::IndexStagingExpression(staging_, inA ? kFirstTable : kSecondTable,
                                            plan::SideKey(plan, leaves, inA, i, ""));
        }
      });
      trap_.run(JoinStep::PrepareJoin, [&] { staging_.prepare(query_); });
    });
  }

  void storeJoin() {
    stage(JoinStage::StagingResultTable, [&] {
      std::vector<std::string> columns;
      // Named from the server's names, as the server's own join names them.
      trap_.run(JoinStep::ColumnNames, [&] {
        // A comparison's columns by the server's names, as the server's own names them.
        columns = bound_.plan.comparison ? ComparisonColumnNames(bound_.plan, request_.suffix)
                                         : ResultColumnNames(plannedNames_, request_.suffix);
      });
      WriteStagingResultTable(staging_, outcome_.resultName, columns, query_, trap_, joinTypes_);
      // Counted over every row, whichever rows the comparison keeps.
      if (comparisonPlan_) {
        trap_.run(JoinStep::StoreJoin, [&] {
          const auto counts = staging_.query(plan::ComparisonCounts(*comparisonPlan_, staging::StagingLeaves(request_.values)));
          outcome_.comparison = ReadComparisonSummary(bound_.plan, *counts);
        });
      }
    });
  }

  void writeServerTable() {
    stage(JoinStage::ServerTable, [&] {
      CopyResultToOracle(request_, report_, yield_, trap_, outcome_);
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
  RunTrap& trap_;
  BoundJoin bound_;
  std::optional<staging::StagingLock> lock_;  // held to the end of the run
  db::SqliteConnection staging_;
  std::string query_;
  std::optional<plan::JoinPlan> comparisonPlan_;  // a comparison's plan over the staging copies
  std::vector<staging::StagedColumn> stagedA_, stagedB_;
  std::vector<std::string> keysA_, keysB_;  // the key fields by their staging names
  std::vector<std::string> plannedNames_;   // the result's column names before the suffix rule
  std::vector<db::TypedColumn> joinTypes_;  // A's columns, then B's, when the result keeps its types
};

}  // namespace

JoinOutcome RunSteps(JoinReport& report, const std::function<void(RunTrap& trap, JoinOutcome& outcome)>& steps) {
  JoinOutcome outcome;
  RunTrap trap([&](const StepFailure& failure) {
    outcome.end = RunEnd::Failed;
    report.stepFailed(failure);
  });
  try {
    trap.run(JoinStep::WorkBegins, [&] { report.busy(true); });
    steps(trap, outcome);
  } catch (const core::WorkStopped&) {
    outcome.end = RunEnd::Stopped;
    report.progress(0);
  } catch (const RunEnded&) {
    report.progress(0);
  }
  report.busy(false);
  return outcome;
}

JoinOutcome RunJoin(const JoinRequest& request, JoinReport& report, core::EventYield& events,
                    std::chrono::milliseconds yieldInterval) {
  core::ThrottledYield yield(events, yieldInterval, [&report] { return report.stopRequested(); });
  return RunSteps(report, [&](RunTrap& trap, JoinOutcome& outcome) {
    JoinSteps(request, report, yield, trap, outcome).run();
  });
}

}  // namespace varnolt::join
