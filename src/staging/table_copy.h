#pragma once

#include <string>
#include <vector>

#include "core/login.h"
#include "core/yield.h"
#include "db/statement_list.h"
#include "db/value_mode.h"
#include "oracle/dialect.h"
#include "oracle/schema_table.h"
#include "staging/staged_columns.h"

namespace varnolt::oracle {

// Copies every row of an Oracle table (of any schema the login may read) into a new
// staging table of the same column names and order, bar a column whose name SQLite
// cannot tell from an earlier one's (staging::StagedColumns): as text, every column TEXT;
// typed, columns of no declared type with the server's types recorded
// (recorded_types.h), a table with a column of a type that cannot be kept refused before
// a row is read. Typed, the table's types are those given (as binding read them), or read
// here when none are. Replaces any staging table of that name; after a failure the staging
// file is as it was. Returns the columns, each with its server and its staging name.
std::vector<staging::StagedColumn> CopyTableToStaging(const core::Login& login, const SchemaTable& oracleTable,
                                                      const std::string& stagingTable, const std::string& path,
                                                      core::ThrottledYield& yield,
                                                      db::ValueMode mode = db::ValueMode::Text,
                                                      std::vector<db::TypedColumn> types = {});

// SELECT * FROM "OWNER"."TABLE": the copy's one read of the table's rows.
std::string CopyReadStatement(const SchemaTable& oracleTable);

// The statements CopyTableToStaging sends for a table of those columns, its types given,
// on a server of that dialect, in order; note goes with those the server runs.
void ListTableCopy(db::StatementList& list, Dialect server, const SchemaTable& oracleTable,
                   const std::string& stagingTable, const std::vector<std::string>& serverColumns,
                   db::ValueMode mode = db::ValueMode::Text, const std::string& note = {});

}  // namespace varnolt::oracle
