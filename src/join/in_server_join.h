#pragma once

#include <functional>
#include <string>
#include <vector>

#include "db/odbc_connection.h"
#include "join/join_report.h"
#include "join/join_request.h"
#include "join/join_run.h"
#include "join/work_table.h"
#include "oracle/dialect.h"

namespace varnolt::join {

// Has the server compute the whole join (of the request's kind, on its key pairs) into a new table, with no row passing through
// the program: the table is created with the staging path's result columns (names by
// the same suffix rule, every column VARCHAR(2000)) and filled by one INSERT … SELECT
// DISTINCT … FULL OUTER JOIN that compares and carries values as the staging path does.
//
// Values longer than a result column holds: the staging path reports each such row and
// writes the others; here the server refuses the whole fill, with its own message
// ("value too long …"), and the created table is dropped again. A value is never stored
// shortened. (A CREATE TABLE … AS SELECT CAST(… AS VARCHAR(2000)) would shorten it
// silently on the stand-in, so the columns are declared first and the server checks
// every value as it stores it.)
//
// Text forms: here the server turns values into text, where the staging path has the
// ODBC driver do it. For text columns the two agree. For numbers, dates and times they
// may not: Oracle writes them in the session's NLS formats (NLS_DATE_FORMAT,
// NLS_TIMESTAMP_FORMAT, NLS_NUMERIC_CHARACTERS, so '02-JAN-24' or '.5'), where the
// driver gives its own ('2024-01-02 00:00:00', '0.5'); the stand-in writes a boolean
// as 'true' where its driver gives '1'. The result then holds the server's forms, and
// since keys are compared as text, a number or date key joined with a text key may pair
// other rows than the staging path would.

// The two statements of an in-server join into the table target.
struct InServerJoinStatements {
  // The result's column names: A's columns, then B's.
  std::vector<std::string> columns;
  // CREATE TABLE "target"("c" VARCHAR(2000),…)
  std::string create;
  // INSERT INTO "target" SELECT DISTINCT … FROM "A" a FULL OUTER JOIN "B" b ON …
  std::string fill;
};

// Builds the statements from the tables' column names, for the dialect's server; suffix
// is asked afresh for every duplicate column name.
InServerJoinStatements BuildInServerJoin(oracle::Dialect dialect, const std::string& target, const JoinSide& a,
                                         const JoinSide& b, const std::vector<std::string>& columnsA,
                                         const std::vector<std::string>& columnsB,
                                         const std::function<std::string()>& suffix, JoinKind kind = JoinKind::Full);

// Reads both tables' columns (with keepTypes, their types, refusing a type it cannot
// keep), creates the work table with them and fills it with the join; returns the rows
// the fill wrote. The connection must be in auto-commit mode and allow a long statement.
long long FillInServer(db::OdbcConnection& server, WorkTable& work, const JoinSide& a, const JoinSide& b,
                       const std::function<std::string()>& suffix, JoinKind kind, bool keepTypes = false);

// The same into a table of the caller's: a target that exists already is an error and
// is left alone; after a failed fill no target table remains.
void RunInServerJoin(db::OdbcConnection& server, const std::string& target, const JoinSide& a, const JoinSide& b,
                     const std::function<std::string()>& suffix, JoinKind kind = JoinKind::Full);

// The join run with the join done by the server: asks for the result's name, has the
// server join the tables into a work table and puts it in place as the staging path
// does (PlaceResult). Nothing passes through the staging file or the program. The first
// failing step is reported and ends the run. Both tables must be read with login A: a
// request with loginB throws std::invalid_argument before anything is done.
JoinOutcome RunJoinInServer(const JoinRequest& request, JoinReport& report);

}  // namespace varnolt::join
