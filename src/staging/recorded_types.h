#pragma once

#include <string>
#include <vector>

#include "db/sqlite_connection.h"
#include "db/statement_list.h"
#include "db/value_kind.h"

namespace varnolt::staging {

// A staging table that keeps its columns' types holds each value as SQLite stores its
// kind best (SqliteStatement::bindAs), in columns without a declared type, so that
// SQLite converts none of them; the server types are recorded in a table of their own,
// one row per column, by table name (compared ignoring case, as SQLite names compare).
inline constexpr const char* kRecordedTypesTable = "VarnoltColumnTypes";

// Records the types of a table's columns in place of any recorded before. A table of the
// record's name that is not the record (a text run's result took the name) gives way to it.
// Text runs leave the record alone: what it holds of their tables is never read, since a
// typed run records its tables again before it reads them.
void RecordColumnTypes(db::SqliteConnection& staging, const std::string& table,
                       const std::vector<db::TypedColumn>& columns);
// The recorded types of a table's columns, in column order; empty when none are.
std::vector<db::TypedColumn> RecordedColumnTypes(db::SqliteConnection& staging, const std::string& table);

// The statements each of the two sends, for a table of that many columns.
void ListRecordColumnTypes(db::StatementList& list, const std::string& table, std::size_t columns);
void ListRecordedColumnTypes(db::StatementList& list, const std::string& table);

}  // namespace varnolt::staging
