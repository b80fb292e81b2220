#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "core/procedure_trap.h"
#include "core/yield.h"
#include "db/odbc_connection.h"
#include "db/sqlite_connection.h"
#include "join/join_report.h"
#include "join/join_request.h"
#include "join/work_table.h"

namespace varnolt::join {

// Stores the join in the staging file as the table `name`, every column TEXT under the
// result's column names. The rows go from the join query straight into a table of the
// run's own, never through memory; that table then takes the place of any table `name`
// in the same transaction, so a failure leaves the staging file as it was. Failures are
// reported by the run's trap; true when the table was stored.
bool WriteStagingResultTable(db::SqliteConnection& staging, const std::string& name,
                             const std::vector<std::string>& columns, const std::string& joinQuery,
                             core::ProcedureTrap& trap);

// Gives a complete work table the result's name, dropping the table of that name first
// when it is to be replaced, so that the name is without a complete table for one DDL
// step at most. Failures are reported by the run's trap; true when the result stands
// under its name.
bool PutResultInPlace(db::OdbcConnection& server, WorkTable& work, const std::string& name, bool replace,
                      JoinReport& report, core::ProcedureTrap& trap);

// Whether a table of that name may be replaced: nullopt when none is known, else the
// front end's answer.
std::optional<bool> AskToReplace(const JoinRequest& request, const std::string& name, core::ProcedureTrap& trap);

// What the server write came to.
struct ServerWrite {
  bool refused = false;  // the table of that name was not to be replaced
  bool written = false;  // the result stands complete under its name
  std::size_t rowsWritten = 0;
  std::size_t rowsRejected = 0;
};

// Copies the staging table `name` to the server as the table `name`, every column
// VARCHAR(2000), after asking before it replaces a table the front end knows of. The
// rows go into a work table that takes the name only once every row is in, replacing
// the old table in one short step; a failed or stopped write leaves nothing under the
// name and the old table as it was. A row the server rejects is reported and the other
// rows are still written. Failures are reported by the run's trap.
ServerWrite CopyResultToOracle(const JoinRequest& request, JoinReport& report, core::ThrottledYield& yield,
                               core::ProcedureTrap& trap, const std::string& name,
                               WorkTable::Clock::time_point runStart);

}  // namespace varnolt::join
