#include "join/join_run.h"

#include <functional>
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

// The join of the two staging copies: its query, the result's column names before the
// suffix rule, whether the result is A's columns then B's, and the keys compared as
// something other than the column itself, found through an index on that expression as
// plain keys through theirs.
struct StagingJoin {
  std::string query;
  std::vector<std::string> plannedNames;
  bool bothTables = false;
  std::string indexedTable;
  std::vector<std::string> indexedKeys;
  // A comparison's plan over the staging copies, and the statement that counts its
  // summary over every row, asked after its rows are stored.
  std::optional<plan::JoinPlan> comparison;
  std::string counts;
};

// The staging result's columns by the server's names, as the server's own join or
// comparison names them.
std::vector<std::string> StagingResultColumns(const BoundJoin& bound, const StagingJoin& join,
                                              const std::function<std::string()>& suffix) {
  return bound.plan.comparison ? ComparisonColumnNames(bound.plan, suffix) : ResultColumnNames(join.plannedNames, suffix);
}

std::vector<std::string> NamesOf(const std::vector<staging::StagedColumn>& staged, bool server) {
  std::vector<std::string> list;
  for (const staging::StagedColumn& column : staged) list.push_back(server ? column.serverName : column.stagingName);
  return list;
}

std::vector<std::string> ColumnNamesOf(const plan::PlanSide& side) {
  std::vector<std::string> names;
  for (const plan::PlanColumn& column : side.columns) names.push_back(column.name);
  return names;
}

StagingJoin PlanStagingJoin(const JoinDefinition& definition, const BoundJoin& bound,
                            const std::vector<staging::StagedColumn>& stagedA,
                            const std::vector<staging::StagedColumn>& stagedB, const std::vector<std::string>& keysA,
                            const std::vector<std::string>& keysB) {
  const plan::JoinPlan plan =
      plan::Renamed(bound.plan, kFirstTable, NamesOf(stagedA, false), kSecondTable, NamesOf(stagedB, false));
  const bool typed = definition.values == db::ValueMode::Typed;
  const staging::StagingLeaves leaves(definition.values);
  StagingJoin join;
  // Keys compared as something other than the column itself are looked up through an
  // index on that expression, in the table the join finds partners in: B's, but for the
  // rows of B alone.
  const auto indexKeys = [&](bool inA) {
    join.indexedTable = inA ? kFirstTable : kSecondTable;
    for (std::size_t i = 0; i < plan.keys.size(); ++i) {
      if (plan.keys[i].loose.loose() || plan.keys[i].padded)
        join.indexedKeys.push_back(plan::SideKey(plan, leaves, inA, i, ""));
    }
  };
  if (plan.comparison) {
    join.query = plan::ComparisonRows(plan, leaves);
    join.counts = plan::ComparisonCounts(plan, leaves);
    join.comparison = plan;
    indexKeys(false);
    return join;
  }
  if (definition.options.plain() && core::KeepsMatched(definition.kind) && !plan::AnyPaddedKey(plan)) {
    std::vector<bool> sameKindPairs;
    if (typed)
      for (const plan::KeyCondition& key : plan.keys) sameKindPairs.push_back(key.raw);
    join.query = staging::BuildOuterJoinQuery(kFirstTable, keysA, kSecondTable, keysB, definition.kind, sameKindPairs);
    join.plannedNames = staging::ServerNames(stagedA, stagedB);
    join.bothTables = true;
    return join;
  }
  join.query = plan::DistinctJoin(plan, leaves);
  join.plannedNames = core::PlannedNames(plan.columns);
  indexKeys(definition.kind == JoinKind::BOnly);
  return join;
}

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
                                              request_.stagingPath, yield_, request_.values, bound_.typesA);
      });
    });
    stage(JoinStage::SecondCopy, [&] {
      trap_.run(JoinStep::CopySecond, [&] {
        stagedB_ = oracle::CopyTableToStaging(request_.loginB.value_or(request_.login),
                                              {request_.b.owner, request_.b.table}, kSecondTable,
                                              request_.stagingPath, yield_, request_.values, bound_.typesB);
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
        std::vector<db::TypedColumn> typesA, typesB;
        if (request_.values == db::ValueMode::Typed) {
          typesA = staging::RecordedColumnTypes(staging_, kFirstTable);
          typesB = staging::RecordedColumnTypes(staging_, kSecondTable);
        }
        const StagingJoin join = PlanStagingJoin(request_, bound_, stagedA_, stagedB_, keysA_, keysB_);
        staged_ = join;
        if (request_.values == db::ValueMode::Typed) {
          joinTypes_ = typesA;
          joinTypes_.insert(joinTypes_.end(), typesB.begin(), typesB.end());
          if (join.comparison)
            joinTypes_ = ComparisonTypes(*join.comparison, typesA, typesB);
          else if (!join.bothTables)
            joinTypes_ = PlannedTypes(bound_.plan, typesA, typesB);
        }
        for (const std::string& key : join.indexedKeys)
          staging::IndexStagingExpression(staging_, join.indexedTable, key);
      });
      trap_.run(JoinStep::PrepareJoin, [&] { staging_.prepare(staged_.query); });
    });
  }

  void storeJoin() {
    stage(JoinStage::StagingResultTable, [&] {
      std::vector<std::string> columns;
      trap_.run(JoinStep::ColumnNames, [&] { columns = StagingResultColumns(bound_, staged_, request_.suffix); });
      WriteStagingResultTable(staging_, outcome_.resultName, columns, staged_.query, trap_, joinTypes_);
      // Counted over every row, whichever rows the comparison keeps.
      if (staged_.comparison) {
        trap_.run(JoinStep::StoreJoin, [&] {
          const auto counts = staging_.query(staged_.counts);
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
  StagingJoin staged_;  // the join or comparison of the staging copies
  std::vector<staging::StagedColumn> stagedA_, stagedB_;
  std::vector<std::string> keysA_, keysB_;  // the key fields by their staging names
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

void ListJoinRun(db::StatementList& list, const JoinRequest& request, const BoundJoin& join) {
  ListKeyCheck(list, request, join);
  const std::vector<std::string> columnsA = ColumnNamesOf(join.plan.a), columnsB = ColumnNamesOf(join.plan.b);
  oracle::ListTableCopy(list, join.dialectA, {request.a.owner, request.a.table}, kFirstTable, columnsA, request.values);
  oracle::ListTableCopy(list, join.dialectB, {request.b.owner, request.b.table}, kSecondTable, columnsB, request.values,
                        request.loginB ? "with table B's login" : "");
  const std::vector<staging::StagedColumn> stagedA = staging::StagedColumns(columnsA);
  const std::vector<staging::StagedColumn> stagedB = staging::StagedColumns(columnsB);
  const std::vector<std::string> keysA = staging::StagingNames(stagedA, request.a.fields);
  const std::vector<std::string> keysB = staging::StagingNames(stagedB, request.b.fields);
  for (const std::string& key : keysA) staging::ListAlterStagingColumn(list, kFirstTable, key);
  for (const std::string& key : keysB) staging::ListAlterStagingColumn(list, kSecondTable, key);
  list.staging(staging::StagingSetup());
  const bool typed = request.values == db::ValueMode::Typed;
  if (typed) {
    staging::ListRecordedColumnTypes(list, kFirstTable);
    staging::ListRecordedColumnTypes(list, kSecondTable);
  }
  const StagingJoin staged = PlanStagingJoin(request, join, stagedA, stagedB, keysA, keysB);
  for (const std::string& key : staged.indexedKeys)
    list.staging(staging::ExpressionIndexStatement(staged.indexedTable, key));
  const std::string name = request.resultName();
  if (name.empty()) return;
  const std::vector<std::string> columns = StagingResultColumns(join, staged, request.suffix);
  ListStagingResultTable(list, name, columns, staged.query, typed);
  if (staged.comparison) list.staging(staged.counts);
  ListCopyResultToOracle(list, request, join.dialectA, name, columns, typed ? ResultTypes(join) : std::vector<db::TypedColumn>{});
}

}  // namespace varnolt::join
