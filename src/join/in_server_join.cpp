#include "join/in_server_join.h"

#include <algorithm>
#include <future>
#include <stdexcept>

#include "db/cancel_when.h"
#include "join/expected_keys.h"
#include "join/result_columns.h"
#include "join/result_statements.h"
#include "join/join_steps.h"
#include "join/result_placement.h"
#include "join/run_trap.h"
#include "join/server_join_sql.h"
#include "join/server_join_tables.h"
#include "oracle/identifier.h"
#include "oracle/oracle_connection.h"

namespace varnolt::join {

using core::NoEvents;

InServerJoinStatements BuildInServerJoin(const std::string& target, const ServerJoinTables& join,
                                         const std::function<std::string()>& suffix,
                                         const std::vector<db::TypedColumn>& types) {
  const std::vector<core::PlannedColumn> plan = ServerResultPlan(join);
  InServerJoinStatements statements;
  statements.columns = ResultColumnNames(core::PlannedNames(plan), suffix);
  if (join.values == db::ValueMode::Text) {
    statements.create = OracleCreateStatement(join.dialect, target, statements.columns);
  } else {
    const auto middle = types.begin() + static_cast<std::ptrdiff_t>(std::min(join.columnsA.size(), types.size()));
    statements.create = TypedCreateStatement(
        target, statements.columns, PlannedTypes(plan, {types.begin(), middle}, {middle, types.end()}, join.a.fields));
  }
  statements.fill = "INSERT INTO " + oracle::QuoteOracleName(target) + " " + ServerDistinctJoin(join);
  return statements;
}

InServerJoinStatements ReadInServerJoin(db::OdbcConnection& server, const std::string& target, const JoinSide& a,
                                        const JoinSide& b, const std::function<std::string()>& suffix, JoinKind kind,
                                        db::ValueMode values, const core::JoinOptions& options) {
  std::vector<db::TypedColumn> types;
  return BuildInServerJoin(target, ReadServerJoinTables(server, server, a, b, kind, options, values, &types), suffix,
                           types);
}

namespace {

// Runs the statement on a thread of its own while this one runs the front end's events,
// so that a window stays responsive (and can be closed) during a fill that may take
// minutes; a stop asked for meanwhile cancels the statement.
long long ExecuteWhileEventsRun(db::OdbcConnection& server, const std::string& sql, JoinReport& report,
                                   core::EventYield& events, std::chrono::milliseconds interval) {
  auto done = std::async(std::launch::async, [&server, &sql] { return server.execute(sql); });
  while (done.wait_for(interval) != std::future_status::ready) {
    events.processEvents();
    if (report.stopRequested()) server.cancel();
  }
  return done.get();
}

}  // namespace

JoinOutcome RunJoinInServer(const JoinRequest& request, JoinReport& report) {
  NoEvents none;
  return RunJoinInServer(request, report, none);
}

JoinOutcome RunJoinInServer(const JoinRequest& request, JoinReport& report, core::EventYield& events,
                            std::chrono::milliseconds yieldInterval) {
  JoinSpec inServer = request;
  inServer.inServer = true;
  if (const std::optional<RefusedCombination> refused = RefusedCombinationOf(inServer, SpecUse::Run))
    throw std::invalid_argument(RefusalReason(*refused));
  return RunSteps(report, [&](RunTrap& trap, JoinOutcome& outcome) {
    RunKeyCheck(request, report, trap);
    trap.run(JoinStep::AskName, [&] { outcome.resultName = request.resultName(); });
    if (outcome.resultName.empty()) return;
    report.stageStarted(JoinStage::ServerTable);
    const db::OdbcConnection::Options longStatements{.loginTimeoutSeconds = std::nullopt,
                                                     .queryTimeoutSeconds = oracle::kLongStatementSeconds};
    PlaceResult(request, report, trap, outcome, longStatements, [&](db::OdbcConnection& server, WorkTable& work) {
      InServerJoinStatements statements;
      trap.run(JoinStep::MakeWorkTable, [&] {
        statements = ReadInServerJoin(server, work.name(), request.a, request.b, request.suffix, request.kind,
                                      request.values, request.options);
        work.createWith(statements.columns, [&](const std::string&) { server.execute(statements.create); });
      });
      WorkTableFill filled;
      trap.run(JoinStep::FillInServer, [&] {
        try {
          // A stop cancels the server's statement rather than wait for its end.
          const db::CancelWhen cancel(server, [&report] { return report.stopSignalled(); });
          filled.rows = ExecuteWhileEventsRun(server, statements.fill, report, events, yieldInterval);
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

}  // namespace varnolt::join
