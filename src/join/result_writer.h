#pragma once

#include <string>
#include <vector>

#include "core/yield.h"
#include "db/sqlite_connection.h"
#include "db/statement_list.h"
#include "oracle/dialect.h"
#include "join/join_report.h"
#include "join/join_request.h"
#include "join/join_run.h"
#include "join/result_placement.h"
#include "join/run_trap.h"

namespace varnolt::join {

// Stores the join in the staging file as the table `name`, every column TEXT under the
// result's column names, or, given the join columns' types, each value as its type keeps
// it, the types recorded under the result's column names (recorded_types.h). The rows go
// from the join query straight into a table of the run's own, never through memory; that
// table then takes the place of any table `name` in the same transaction, so a failure
// leaves the staging file as it was. A failure is reported by the run's trap and ends
// the run.
void WriteStagingResultTable(db::SqliteConnection& staging, const std::string& name,
                             const std::vector<std::string>& columns, const std::string& joinQuery,
                             RunTrap& trap, std::vector<db::TypedColumn> types = {});

// Copies the staging table outcome.resultName to the server as a table of that name,
// every column a text of up to 2,000 characters (with typed values: of its recorded
// type, the values sent typed), put in place as PlaceResult puts every result, and says
// in the outcome how it ended. A row the server rejects for its own values is reported
// and the other rows are still written; any other failure ends the write. Failures are
// reported by the run's trap.
void CopyResultToOracle(const JoinRequest& request, JoinReport& report, core::ThrottledYield& yield, RunTrap& trap,
                        JoinOutcome& outcome);

// The statements each of the two sends, in order: for the staging table of the result's
// columns, typed or not; for the server table made from it, on a server of that dialect,
// typed with those types.
void ListStagingResultTable(db::StatementList& list, const std::string& name, const std::vector<std::string>& columns,
                            const std::string& joinQuery, bool typed);
void ListCopyResultToOracle(db::StatementList& list, const JoinRequest& request, oracle::Dialect dialect,
                            const std::string& name, const std::vector<std::string>& columns,
                            const std::vector<db::TypedColumn>& types);

}  // namespace varnolt::join
