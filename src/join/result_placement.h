#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include "core/procedure_trap.h"
#include "db/odbc_connection.h"
#include "join/join_report.h"
#include "join/join_request.h"
#include "join/work_table.h"

namespace varnolt::join {

// Whether a table of that name may be replaced: nullopt when none is known, else the
// front end's answer.
std::optional<bool> AskToReplace(const JoinRequest& request, const std::string& name, core::ProcedureTrap& trap);

// What filling a work table came to.
struct WorkTableFill {
  long long rows = 0;         // the rows the work table must now hold
  std::size_t rejected = 0;   // rows the server refused, each reported already
};

// Creates the work table (work.create or work.createWith) and fills it over the server
// connection; reports its failures through the run's trap.
using FillWorkTable = std::function<WorkTableFill(db::OdbcConnection& server, WorkTable& work)>;

// What the server write came to.
struct ServerWrite {
  bool refused = false;  // the table of that name was not to be replaced
  bool written = false;  // the result stands complete under its name
  std::size_t rowsWritten = 0;
  std::size_t rowsRejected = 0;
};

// Writes a result to the server under `name`, the same way for every way of joining:
// opens the server, asks before it replaces a table the front end knows of, sweeps away
// what earlier runs left (leftovers.h), has fill put the rows into a work table of this
// run's own, and gives that table the name only once it is whole (WorkTable).
// A failed or stopped write leaves nothing under the name and an old table as it was;
// the front end hears of a dropped and a created table only once both renames are done.
// Failures are reported by the run's trap, which ends the run.
ServerWrite PlaceResult(const JoinRequest& request, JoinReport& report, core::ProcedureTrap& trap,
                        const std::string& name, const db::OdbcConnection::Options& serverOptions,
                        const FillWorkTable& fill);

}  // namespace varnolt::join
