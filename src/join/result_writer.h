#pragma once

#include <string>
#include <vector>

#include "core/procedure_trap.h"
#include "core/yield.h"
#include "db/sqlite_connection.h"
#include "join/join_report.h"
#include "join/join_request.h"
#include "join/result_placement.h"

namespace varnolt::join {

// Stores the join in the staging file as the table `name`, every column TEXT under the
// result's column names, or, given the join columns' types, each value as its type keeps
// it, the types recorded under the result's column names (recorded_types.h). The rows go
// from the join query straight into a table of the run's own, never through memory; that
// table then takes the place of any table `name` in the same transaction, so a failure
// leaves the staging file as it was. Failures are reported by the run's trap; true when
// the table was stored.
bool WriteStagingResultTable(db::SqliteConnection& staging, const std::string& name,
                             const std::vector<std::string>& columns, const std::string& joinQuery,
                             core::ProcedureTrap& trap, std::vector<db::TypedColumn> types = {});

// Copies the staging table `name` to the server as the table `name`, every column a
// text of up to 2,000 characters (with request.keepTypes: of its recorded type, the
// values sent typed),
// put in place as PlaceResult puts every result. A row the server
// rejects for its own values is reported and the other rows are still written; any
// other failure ends the write. Failures are reported by the run's trap.
ServerWrite CopyResultToOracle(const JoinRequest& request, JoinReport& report, core::ThrottledYield& yield,
                               core::ProcedureTrap& trap, const std::string& name);

}  // namespace varnolt::join
