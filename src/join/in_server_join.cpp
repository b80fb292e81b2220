#include "join/in_server_join.h"

#include <stdexcept>

#include "core/procedure_trap.h"
#include "db/cancel_when.h"
#include "join/result_columns.h"
#include "join/result_statements.h"
#include "join/join_lines.h"
#include "join/result_placement.h"
#include "join/server_join_sql.h"
#include "oracle/column_types.h"
#include "oracle/dialect.h"
#include "oracle/identifier.h"
#include "oracle/schema_table.h"
#include "oracle/typed_columns.h"

namespace varnolt::join {
namespace {

// The server's join of large tables must not be cut short by the driver's default query timeout.
constexpr int kLongStatementSeconds = 5000;

}  // namespace

InServerJoinStatements BuildInServerJoin(oracle::Dialect dialect, const std::string& target, const JoinSide& a,
                                         const JoinSide& b, const std::vector<std::string>& columnsA,
                                         const std::vector<std::string>& columnsB,
                                         const std::function<std::string()>& suffix, JoinKind kind) {
  std::vector<std::string> joinColumns = columnsA;
  joinColumns.insert(joinColumns.end(), columnsB.begin(), columnsB.end());
  InServerJoinStatements statements;
  statements.columns = ResultColumnNames(joinColumns, suffix);
  statements.create = OracleCreateStatement(dialect, target, statements.columns);
  statements.fill =
      "INSERT INTO " + oracle::QuoteOracleName(target) + " " + ServerDistinctJoin(a, b, columnsA, columnsB, kind);
  return statements;
}

namespace {

// The statements for a result that keeps its types: each column of its source column's
// type, filled with the values as they are (no CAST).
InServerJoinStatements BuildTypedInServerJoin(const std::string& target, const JoinSide& a, const JoinSide& b,
                                              const std::vector<db::TypedColumn>& columnsA,
                                              const std::vector<db::TypedColumn>& columnsB,
                                              const std::function<std::string()>& suffix, JoinKind kind) {
  const auto names = [](const std::vector<db::TypedColumn>& columns) {
    std::vector<std::string> names;
    for (const db::TypedColumn& column : columns) names.push_back(column.name);
    return names;
  };
  std::vector<db::TypedColumn> types = columnsA;
  types.insert(types.end(), columnsB.begin(), columnsB.end());
  std::vector<std::string> joinColumns = names(types);
  InServerJoinStatements statements;
  statements.columns = ResultColumnNames(joinColumns, suffix);
  statements.create = TypedCreateStatement(target, statements.columns, types);
  statements.fill = "INSERT INTO " + oracle::QuoteOracleName(target) + " " +
                    ServerDistinctJoin(a, b, names(columnsA), names(columnsB), kind,
                                       db::SameKindPairs(columnsA, a.fields, columnsB, b.fields));
  return statements;
}

}  // namespace

long long FillInServer(db::OdbcConnection& server, WorkTable& work, const JoinSide& a, const JoinSide& b,
                       const std::function<std::string()>& suffix, JoinKind kind, bool keepTypes) {
  const InServerJoinStatements statements = [&] {
    if (keepTypes) {
      return BuildTypedInServerJoin(work.name(), a, b, oracle::TypedColumns(server, a.owner, a.table),
                                    oracle::TypedColumns(server, b.owner, b.table), suffix, kind);
    }
    for (const JoinSide* side : {&a, &b}) oracle::RefuseColumnsTheServerCannotCarry(server, side->owner, side->table);
    return BuildInServerJoin(oracle::DialectOf(server.serverInfo()), work.name(), a, b,
                             oracle::QueryColumnNames(server, a.owner, a.table),
                             oracle::QueryColumnNames(server, b.owner, b.table), suffix, kind);
  }();
  work.createWith(statements.columns, [&](const std::string&) { server.execute(statements.create); });
  return server.execute(statements.fill);
}

void RunInServerJoin(db::OdbcConnection& server, const std::string& target, const JoinSide& a, const JoinSide& b,
                     const std::function<std::string()>& suffix, JoinKind kind) {
  const InServerJoinStatements statements =
      BuildInServerJoin(oracle::DialectOf(server.serverInfo()), target, a, b,
                        oracle::QueryColumnNames(server, a.owner, a.table),
                        oracle::QueryColumnNames(server, b.owner, b.table), suffix, kind);
  server.execute(statements.create);
  try {
    server.execute(statements.fill);
  } catch (...) {
    try {
      server.execute(oracle::DropOwnTable(oracle::DialectOf(server.serverInfo()), target));
    } catch (...) {
      // The fill's failure is the one to report; a table left behind is empty.
    }
    throw;
  }
}

JoinOutcome RunJoinInServer(const JoinRequest& request, JoinReport& report) {
  if (request.loginB)
    throw std::invalid_argument("The server joins only tables it can read with one login; table B has a login of its own");
  JoinOutcome outcome;
  core::ProcedureTrap trap(
      [&](int line, const std::string& text) {
        outcome.failed = true;
        report.stepFailed(line, text);
      },
      core::ProcedureTrap::AfterFailure::EndCommand);
  try {
    trap.run(JoinLine::BusyPointer, [&] { report.busy(true); });
    trap.run(JoinLine::AskName, [&] { outcome.resultName = request.resultName(); });
    if (!outcome.resultName.empty()) {
      report.stageStarted(JoinStage::ServerTable);
      const ServerWrite write =
          PlaceResult(request, report, trap, outcome.resultName, {.loginTimeoutSeconds = std::nullopt, .queryTimeoutSeconds = kLongStatementSeconds},
                      [&](db::OdbcConnection& server, WorkTable& work) {
                        WorkTableFill filled;
                        trap.run(JoinLine::WorkTable, [&] {
                          try {
                            // A stop cancels the server's statement rather than wait for its end.
                            const db::CancelWhen cancel(server, [&report] { return report.stopSignalled(); });
                            filled.rows = FillInServer(server, work, request.a, request.b, request.suffix,
                                                       request.kind, request.keepTypes);
                          } catch (...) {
                            if (report.stopRequested()) throw core::WorkStopped();
                            throw;
                          }
                        });
                        return filled;
                      });
      report.stageEnded(JoinStage::ServerTable);
      outcome.refused = write.refused;
      outcome.written = write.written;
      outcome.rowsWritten = write.rowsWritten;
    }
  } catch (const core::WorkStopped&) {
    outcome.stopped = true;
  } catch (const core::CommandEnded&) {
    // Reported by the trap.
  }
  report.busy(false);
  return outcome;
}

}  // namespace varnolt::join
