#pragma once

#include <string>
#include <vector>

#include "db/sqlite_connection.h"
#include "db/value_kind.h"

namespace varnolt::staging {

// A staging table that keeps its columns' types holds each value as SQLite stores its
// kind best (SqliteStatement::bindAs), in columns without a declared type, so that
// SQLite converts none of them; the server types are recorded in a table of their own,
// one row per column, by table name (compared ignoring case, as SQLite names compare).
inline constexpr const char* kRecordedTypesTable = "VarnoltColumnTypes";

// Records the types of a table's columns in place of any recorded before.
void RecordColumnTypes(db::SqliteConnection& staging, const std::string& table,
                       const std::vector<db::TypedColumn>& columns);
// The recorded types of a table's columns, in column order; empty when none are.
std::vector<db::TypedColumn> RecordedColumnTypes(db::SqliteConnection& staging, const std::string& table);
// Forgets a table's recorded types, as when a table of its name is made as text.
void ForgetColumnTypes(db::SqliteConnection& staging, const std::string& table);

// CREATE TABLE `name`(`c1`, `c2`): columns that take each value as it is bound.
std::string UntypedCreateStatement(const std::string& name, const std::vector<std::string>& columns);

}  // namespace varnolt::staging
