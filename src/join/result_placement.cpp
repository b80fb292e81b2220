#include "join/result_placement.h"

#include "core/yield.h"
#include "join/join_steps.h"
#include "join/leftovers.h"
#include "oracle/dialect.h"
#include "oracle/oracle_connection.h"

namespace varnolt::join {

ReplaceDecision AskToReplace(const JoinRequest& request, const std::string& name, RunTrap& trap) {
  bool exists = false;
  trap.run(JoinStep::ResultExists, [&] { exists = request.resultExists && request.resultExists(name); });
  if (!exists) return ReplaceDecision::NoSuchTable;
  bool replace = false;
  trap.run(JoinStep::AskReplace, [&] { replace = request.mayReplace && request.mayReplace(name); });
  return replace ? ReplaceDecision::Replace : ReplaceDecision::Keep;
}

void PlaceResult(const JoinRequest& request, JoinReport& report, RunTrap& trap, JoinOutcome& outcome,
                 const db::OdbcConnection::Options& serverOptions, const FillWorkTable& fill) {
  const std::string& name = outcome.resultName;
  db::OdbcConnection server;
  trap.run(JoinStep::OpenServer, [&] { server = oracle::OpenOracle(request.login, serverOptions); });
  trap.knowServer(oracle::DialectOf(server.serverInfo()));
  const ReplaceDecision replace = AskToReplace(request, name, trap);
  if (replace == ReplaceDecision::Keep) {
    outcome.end = RunEnd::KeptOld;
    return;
  }
  SweepLeftovers(server);
  WorkTable work(server, request.login, name);
  const WorkTableFill filled = fill(server, work);
  // The last moment a stop leaves everything as it was.
  if (report.stopRequested()) throw core::WorkStopped();
  trap.run(JoinStep::CheckWorkTable, [&] { work.checkWhole(filled.rows); });
  if (replace == ReplaceDecision::Replace) trap.run(JoinStep::ReplaceOldTable, [&] { work.setOldAside(); });
  trap.run(JoinStep::RenameWorkTable, [&] { work.takeName(); });
  work.dropOld();
  if (replace == ReplaceDecision::Replace) report.tableDropped(name);
  trap.run(JoinStep::TableCreated, [&] { report.tableCreated(name); });
  outcome.end = RunEnd::Written;
  outcome.rowsWritten = static_cast<std::size_t>(filled.rows);
  outcome.rowsRejected = filled.rejected;
}

void ListPlaceResult(db::StatementList& list, const JoinRequest& request, oracle::Dialect dialect,
                     const std::string& resultName, const std::function<void(const std::string& work)>& listFill) {
  const bool exists = request.resultExists && request.resultExists(resultName);
  const bool replaces = exists && request.mayReplace && request.mayReplace(resultName);
  list.server(oracle::SessionSetup(dialect));
  if (exists && !replaces) return;
  ListSweep(list, dialect);
  const std::string work = WorkTable::ListedName();
  listFill(work);
  WorkTable::ListPlacing(list, work, resultName, replaces);
}

}  // namespace varnolt::join
