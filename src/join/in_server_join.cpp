#include "join/in_server_join.h"

#include <optional>

#include "core/procedure_trap.h"
#include "join/result_columns.h"
#include "join/result_statements.h"
#include "join/result_writer.h"
#include "join/server_join_sql.h"
#include "join/work_table.h"
#include "oracle/catalogue.h"
#include "oracle/identifier.h"
#include "oracle/oracle_connection.h"

namespace varnolt::join {
namespace {

// The server's join of large tables must not be cut short by the driver's default timeouts.
constexpr int kLongStatementSeconds = 5000;

}  // namespace

InServerJoinStatements BuildInServerJoin(const std::string& target, const JoinSide& a, const JoinSide& b,
                                         const std::vector<std::string>& columnsA,
                                         const std::vector<std::string>& columnsB,
                                         const std::function<std::string()>& suffix) {
  std::vector<std::string> joinColumns = columnsA;
  joinColumns.insert(joinColumns.end(), columnsB.begin(), columnsB.end());
  InServerJoinStatements statements;
  statements.columns = ResultColumnNames(joinColumns, suffix);
  statements.create = OracleCreateStatement(target, statements.columns);
  statements.fill =
      "INSERT INTO " + oracle::QuoteOracleName(target) + " " + ServerDistinctJoin(a, b, columnsA, columnsB);
  return statements;
}

void RunInServerJoin(db::OdbcConnection& server, const std::string& target, const JoinSide& a, const JoinSide& b,
                     const std::function<std::string()>& suffix) {
  const InServerJoinStatements statements = BuildInServerJoin(
      target, a, b, oracle::TableColumnNames(server, a.table), oracle::TableColumnNames(server, b.table), suffix);
  server.execute(statements.create);
  try {
    server.execute(statements.fill);
  } catch (...) {
    try {
      server.execute("DROP TABLE " + oracle::QuoteOracleName(target));
    } catch (...) {
      // The fill's failure is the one to report; a table left behind is empty.
    }
    throw;
  }
}

JoinOutcome RunJoinInServer(const JoinRequest& request, JoinReport& report) {
  JoinOutcome outcome;
  core::ProcedureTrap trap([&](int line, const std::string& text) {
    outcome.failed = true;
    report.stepFailed(line, text);
  });
  const auto runStart = WorkTable::Clock::now();
  trap.run(122, [&] { report.busy(true); });
  trap.run(140, [&] { outcome.resultName = request.resultName(); });
  if (outcome.resultName.empty()) {
    trap.run(374, [&] { report.busy(false); });
    return outcome;
  }
  const std::string& name = outcome.resultName;
  report.stageStarted(JoinStage::ServerTable);
  db::OdbcConnection server;
  trap.run(260, [&] { server = oracle::OpenOracle(request.login, {kLongStatementSeconds, kLongStatementSeconds}); });
  const std::optional<bool> replace = AskToReplace(request, name, trap);
  outcome.refused = replace == false;
  if (!outcome.refused && !report.stopRequested()) {
    DropLeftoverWorkTables(server, runStart);
    WorkTable work(server, runStart);
    std::size_t rows = 0;
    const bool joined = trap.run(306, [&] {
      work.createWith([&](const std::string& target) { RunInServerJoin(server, target, request.a, request.b, request.suffix); });
      auto count = server.query("SELECT count(*) FROM " + oracle::QuoteOracleName(work.name()));
      if (count->next()) rows = std::stoull(std::string(count->text(0)));
    });
    if (joined && !report.stopRequested() &&
        PutResultInPlace(server, work, name, replace == true, report, trap)) {
      outcome.written = true;
      outcome.rowsWritten = rows;
    }
    outcome.stopped = report.stopRequested() && !outcome.written;
  }
  report.stageEnded(JoinStage::ServerTable);
  trap.run(368, [&] { report.busy(false); });
  trap.run(372, [&] { server.close(); });
  return outcome;
}

}  // namespace varnolt::join
