#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "core/yield.h"
#include "db/odbc_connection.h"
#include "db/statement_list.h"
#include "join/join_report.h"
#include "join/join_request.h"
#include "join/join_run.h"
#include "join/bound_join.h"
#include "join/work_table.h"
#include "oracle/dialect.h"

namespace varnolt::join {

// Has the server compute the whole join (of the request's kind, on its key pairs) into a new table, with no row passing through
// the program: the table is created with the staging path's result columns (names by
// the same suffix rule, every column text of 2,000 characters or, for a result that keeps
// its types, of its source column's type) and filled by one INSERT … SELECT
// DISTINCT … FULL OUTER JOIN that compares and carries values as the staging path does.
//
// Values longer than a result column holds: the staging path reports each such row and
// writes the others; here the server refuses the whole fill, with its own message
// ("value too long …"), and the created table is dropped again. A value is never stored
// shortened. (A CREATE TABLE … AS SELECT CAST(… AS VARCHAR(2000)) would shorten it
// silently on the stand-in, so the columns are declared first and the server checks
// every value as it stores it.)
//
// Text forms: the server writes each value in the text the staging path gets for it
// (oracle::ServerTextExpression), and keys are compared as those texts.

// The two statements of an in-server join into the table target.
struct InServerJoinStatements {
  // The result's column names: A's columns, then B's.
  std::vector<std::string> columns;
  // CREATE TABLE "target"("c" VARCHAR(2000),…)
  std::string create;
  // INSERT INTO "target" SELECT DISTINCT … FROM "A" a FULL OUTER JOIN "B" b ON …
  std::string fill;
};

// Builds the statements from the bound join; suffix is asked afresh for every duplicate
// column name. A typed join's columns keep their types.
InServerJoinStatements BuildInServerJoin(const std::string& target, const BoundJoin& join,
                                         const std::function<std::string()>& suffix);

// Binds the join of a and b, both read with server, and builds its statements.
InServerJoinStatements ReadInServerJoin(db::OdbcConnection& server, const std::string& target, const JoinSide& a,
                                        const JoinSide& b, const std::function<std::string()>& suffix, JoinKind kind,
                                        db::ValueMode values = db::ValueMode::Text,
                                        const core::JoinOptions& options = {});

// The join run with the join done by the server: checks the expected join's keys
// (RunKeyCheck), asks for the result's name, has the server join the tables into a work
// table and puts it in place as the staging path does (PlaceResult). Nothing passes
// through the staging file or the program. The first failing step is reported and ends
// the run. Both tables must be read with login A: a request with loginB throws
// std::invalid_argument before anything is done. While the server fills the table, the
// front end's events run once per yieldInterval, and a stop it asks for then cancels the
// server's statement.
JoinOutcome RunJoinInServer(const JoinRequest& request, JoinReport& report, core::EventYield& events,
                            std::chrono::milliseconds yieldInterval = core::ThrottledYield::kInterval);
// The same for a front end with no events to run meanwhile.
JoinOutcome RunJoinInServer(const JoinRequest& request, JoinReport& report);

// The statements RunJoinInServer sends for the join bound, in order, on a server of the
// dialect of table A's.
void ListJoinInServer(db::StatementList& list, const JoinRequest& request, const BoundJoin& join);

}  // namespace varnolt::join
