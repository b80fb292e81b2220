#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include "db/odbc_connection.h"
#include "db/statement_list.h"
#include "oracle/dialect.h"
#include "join/join_report.h"
#include "join/join_request.h"
#include "join/join_run.h"
#include "join/run_trap.h"
#include "join/work_table.h"

namespace varnolt::join {

// What becomes of a table that bears the result's name.
enum class ReplaceDecision {
  NoSuchTable,  // none is known
  Replace,      // the front end lets the result replace it
  Keep,         // the front end keeps it: nothing is written
};

// Asks the front end whether a table of that name is known and, if so, may be replaced.
ReplaceDecision AskToReplace(const JoinRequest& request, const std::string& name, RunTrap& trap);

// What filling a work table came to.
struct WorkTableFill {
  long long rows = 0;         // the rows the work table must now hold
  std::size_t rejected = 0;   // rows the server refused, each reported already
};

// Creates the work table (work.create or work.createWith) and fills it over the server
// connection; reports its failures through the run's trap.
using FillWorkTable = std::function<WorkTableFill(db::OdbcConnection& server, WorkTable& work)>;

// Writes a result to the server under outcome.resultName, the same way for every way of
// joining, and says in the outcome how it ended (written, or an old table kept) and with
// how many rows:
// opens the server, asks before it replaces a table the front end knows of, sweeps away
// what earlier runs left (leftovers.h), has fill put the rows into a work table of this
// run's own, and gives that table the name only once it is whole (WorkTable).
// A failed or stopped write leaves nothing under the name and an old table as it was;
// the front end hears of a dropped and a created table only once both renames are done.
// Failures are reported by the run's trap, which ends the run.
void PlaceResult(const JoinRequest& request, JoinReport& report, RunTrap& trap, JoinOutcome& outcome,
                 const db::OdbcConnection::Options& serverOptions, const FillWorkTable& fill);

// The statements PlaceResult sends for a result on a server of that dialect, in order;
// listFill lists those of the fill, given the work table's name.
void ListPlaceResult(db::StatementList& list, const JoinRequest& request, oracle::Dialect dialect,
                     const std::string& resultName, const std::function<void(const std::string& work)>& listFill);

}  // namespace varnolt::join
