#include "join/result_placement.h"

#include "core/yield.h"
#include "join/join_lines.h"
#include "join/leftovers.h"
#include "oracle/oracle_connection.h"

namespace varnolt::join {

std::optional<bool> AskToReplace(const JoinRequest& request, const std::string& name, core::ProcedureTrap& trap) {
  bool exists = false;
  trap.run(JoinLine::ResultExists, [&] { exists = request.resultExists && request.resultExists(name); });
  std::optional<bool> replace;
  if (exists) trap.run(JoinLine::AskReplace, [&] { replace = request.mayReplace && request.mayReplace(name); });
  return replace;
}

ServerWrite PlaceResult(const JoinRequest& request, JoinReport& report, core::ProcedureTrap& trap,
                        const std::string& name, const db::OdbcConnection::Options& serverOptions,
                        const FillWorkTable& fill) {
  ServerWrite result;
  db::OdbcConnection server;
  trap.run(JoinLine::OpenServer, [&] { server = oracle::OpenOracle(request.login, serverOptions); });
  const std::optional<bool> replace = AskToReplace(request, name, trap);
  if (replace == false) {
    result.refused = true;
    return result;
  }
  SweepLeftovers(server);
  WorkTable work(server, request.login, name);
  const WorkTableFill filled = fill(server, work);
  // The last moment a stop leaves everything as it was.
  if (report.stopRequested()) throw core::WorkStopped();
  trap.run(JoinLine::WorkTable, [&] { work.checkWhole(filled.rows); });
  if (replace == true) trap.run(JoinLine::ReplaceOldTable, [&] { work.setOldAside(); });
  trap.run(JoinLine::WorkTable, [&] { work.takeName(); });
  work.dropOld();
  if (replace == true) report.tableDropped(name);
  trap.run(JoinLine::TableCreated, [&] { report.tableCreated(name); });
  result.written = true;
  result.rowsWritten = static_cast<std::size_t>(filled.rows);
  result.rowsRejected = filled.rejected;
  return result;
}

}  // namespace varnolt::join
