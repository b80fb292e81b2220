#include "join/in_server_join.h"

#include <future>
#include <optional>
#include <stdexcept>

#include "db/cancel_when.h"
#include "db/query_beside.h"
#include "join/expected_keys.h"
#include "join/join_preview.h"
#include "join/result_columns.h"
#include "join/result_statements.h"
#include "join/join_steps.h"
#include "join/result_placement.h"
#include "join/run_trap.h"
#include "join/join_sessions.h"
#include "oracle/server_leaves.h"
#include "plan/join_statements.h"
#include "oracle/identifier.h"
#include "oracle/oracle_connection.h"

namespace varnolt::join {

using core::NoEvents;

InServerJoinStatements BuildInServerJoin(const std::string& target, const BoundJoin& join,
                                         const std::function<std::string()>& suffix) {
  InServerJoinStatements statements;
  statements.columns = join.plan.comparison ? ComparisonColumnNames(join.plan, suffix)
                                            : ResultColumnNames(core::PlannedNames(join.plan.columns), suffix);
  if (join.plan.values == db::ValueMode::Text) {
    statements.create = OracleCreateStatement(join.dialectA, target, statements.columns);
  } else {
    statements.create = TypedCreateStatement(target, statements.columns, ResultTypes(join));
  }
  const auto leaves = oracle::ServerLeaves(join.dialectA, join.plan.values);
  statements.fill = "INSERT INTO " + oracle::QuoteOracleName(target) + " " +
                    (join.plan.comparison ? plan::ComparisonRows(join.plan, *leaves) : plan::DistinctJoin(join.plan, *leaves));
  return statements;
}

InServerJoinStatements ReadInServerJoin(db::OdbcConnection& server, const std::string& target, const JoinSide& a,
                                        const JoinSide& b, const std::function<std::string()>& suffix, JoinKind kind,
                                        db::ValueMode values, const core::JoinOptions& options) {
  return BuildInServerJoin(
      target,
      BindJoin(server, server, {.a = a, .b = b, .kind = kind, .options = options, .values = values},
               oracle::TableUse::InServerRun),
      suffix);
}

namespace {

// Runs the front end's events until `ended` holds, so that a window stays responsive (and
// can be closed) while the server runs a statement that may take minutes; a stop asked
// for meanwhile cancels the session's statement.
void RunEventsUntil(const std::function<bool(std::chrono::milliseconds)>& ended, db::OdbcConnection& session,
                    JoinReport& report, core::EventYield& events, std::chrono::milliseconds interval) {
  while (!ended(interval)) {
    events.processEvents();
    if (report.stopRequested()) session.cancel();
  }
}

// Runs the statement on a thread of its own while this one runs the front end's events.
long long ExecuteWhileEventsRun(db::OdbcConnection& server, const std::string& sql, JoinReport& report,
                                core::EventYield& events, std::chrono::milliseconds interval) {
  auto done = std::async(std::launch::async, [&server, &sql] { return server.execute(sql); });
  RunEventsUntil([&](std::chrono::milliseconds wait) { return done.wait_for(wait) == std::future_status::ready; },
                 server, report, events, interval);
  return done.get();
}

// Fills the work table. A comparison is counted over every row, whichever rows it keeps,
// on a session of its own while the server fills the work table, as the server can do
// both at once; after the fill, on its session, where the server opens no further one.
long long FillAndCount(db::OdbcConnection& server, const std::string& fill, const BoundJoin& join,
                       const core::Login& login, JoinOutcome& outcome, JoinReport& report, core::EventYield& events,
                       std::chrono::milliseconds interval) {
  const auto readCounts = [&](db::Recordset& rows) { outcome.comparison = ReadComparisonSummary(join.plan, rows); };
  const auto stop = [&report] { return report.stopSignalled(); };
  std::optional<db::OdbcConnection> countSession;
  std::optional<db::QueryBeside> counts;
  if (join.plan.comparison) countSession = oracle::OpenFurtherSession(login, oracle::kLongStatements);
  if (countSession) counts.emplace(*countSession, ComparisonCountsStatement(join), readCounts, stop);
  long long rows = 0;
  {
    // A stop cancels the server's statement rather than wait for its end.
    const db::CancelWhen cancel(server, stop);
    rows = ExecuteWhileEventsRun(server, fill, report, events, interval);
  }
  if (join.plan.comparison && !counts) counts.emplace(server, ComparisonCountsStatement(join), readCounts, stop);
  if (counts) {
    RunEventsUntil([&](std::chrono::milliseconds wait) { return counts->endedWithin(wait); }, counts->session(),
                   report, events, interval);
    counts->wait();
  }
  return rows;
}

}  // namespace

JoinOutcome RunJoinInServer(const JoinRequest& request, JoinReport& report) {
  NoEvents none;
  return RunJoinInServer(request, report, none);
}

JoinOutcome RunJoinInServer(const JoinRequest& request, JoinReport& report, core::EventYield& events,
                            std::chrono::milliseconds yieldInterval) {
  JoinDefinition inServer = request;
  inServer.inServer = true;
  if (const std::optional<RefusedCombination> refused = RefusedCombinationOf(inServer, DefinitionUse::Run))
    throw std::invalid_argument(RefusalReason(*refused));
  return RunSteps(report, [&](RunTrap& trap, JoinOutcome& outcome) {
    // The tables are read and the request checked first, unless the front end bound them
    // as it checked them; the session that reads them also counts the keys of an expected
    // join, then ends.
    std::optional<JoinSessions> sessions;
    BoundJoin join;
    if (request.bound) {
      join = *request.bound;
    } else {
      trap.run(JoinStep::ReadTables, [&] {
        sessions.emplace(request.login, std::nullopt);
        join = BindJoin(sessions->a(), sessions->a(), request, oracle::TableUse::InServerRun);
      });
    }
    if (core::KeyExpectation(request.options) != core::Expectation::Any) {
      trap.run(JoinStep::CheckKeys, [&] {
        if (!sessions) sessions.emplace(request.login, std::nullopt);
      });
      RunKeyCheck(request, join, *sessions, report, trap);
    }
    sessions.reset();
    trap.run(JoinStep::AskName, [&] { outcome.resultName = request.resultName(); });
    if (outcome.resultName.empty()) return;
    report.stageStarted(JoinStage::ServerTable);
    PlaceResult(request, report, trap, outcome, oracle::kLongStatements, [&](db::OdbcConnection& server, WorkTable& work) {
      InServerJoinStatements statements;
      trap.run(JoinStep::MakeWorkTable, [&] {
        statements = BuildInServerJoin(work.name(), join, request.suffix);
        work.createWith(statements.columns, [&](const std::string&) { server.execute(statements.create); });
      });
      WorkTableFill filled;
      trap.run(JoinStep::FillInServer, [&] {
        try {
          filled.rows = FillAndCount(server, statements.fill, join, request.login, outcome, report, events, yieldInterval);
        } catch (...) {
          if (report.stopRequested()) throw core::WorkStopped();
          throw;
        }
      });
      return filled;
    });
    report.stageEnded(JoinStage::ServerTable);
  });
}

void ListJoinInServer(db::StatementList& list, const JoinRequest& request, const BoundJoin& join) {
  ListKeyCheck(list, request, join);
  const std::string name = request.resultName();
  if (name.empty()) return;
  ListPlaceResult(list, request, join.dialectA, name, [&](const std::string& work) {
    const InServerJoinStatements statements = BuildInServerJoin(work, join, request.suffix);
    WorkTable::ListCreation(list, join.dialectA, work, name, statements.create);
    list.server(statements.fill);
    if (join.plan.comparison) {
      const std::string beside = "a session of its own that counts the comparison while the server fills the work table";
      list.server(oracle::SessionSetup(join.dialectA), beside);
      list.server(ComparisonCountsStatement(join), beside);
    }
  });
}

}  // namespace varnolt::join
