#pragma once

#include <memory>
#include <string>
#include <vector>

#include "db/odbc_connection.h"
#include "db/recordset.h"
#include "db/value.h"
#include "oracle/dialect.h"
#include "oracle/schema_table.h"

namespace varnolt::oracle {

// The questions the program puts to the catalogue with bound values, each text with the
// values it binds, in the order of its parameter marks.
//
// The driver sends a text value as national character data (NVARCHAR2) unless told
// otherwise, as AskCatalogue tells it; beside a VARCHAR2 inside COALESCE, NVL, DECODE or
// CASE such a value fails the statement with ORA-12704 (character set mismatch). So a
// bound value only ever stands in a comparison, and the user's own schema is named by the
// server (USER; the stand-in's current schema), never by a bound null.
struct BoundStatement {
  std::string text;
  std::vector<db::Value> parameters;
};

// Runs a question to the catalogue, its bound texts sent as the database's own text, as
// the dictionary's names are held; bound as national text, the names would be converted
// row by row to be compared.
std::unique_ptr<db::Recordset> AskCatalogue(db::OdbcConnection& server, const BoundStatement& statement);

// "<column> = <ownSchema>" for the user's own schema (an empty owner), the schema named by
// the server; else "<column> = ?" with the owner added to the parameters.
std::string OwnerIs(const std::string& column, const std::string& owner, const std::string& ownSchema,
                    std::vector<db::Value>& parameters);

// The schema's table names, and its tables' comments (recycle bin tables included).
std::string OwnTableNamesQuery();
std::string TableCommentsQuery();

// SELECT 1 FROM user_tables WHERE table_name = ?
BoundStatement OwnTableQuery(const std::string& table);

// The type of an object other than a table that bears the name among the schema's tables.
BoundStatement NameTakerQuery(const std::string& name);

// SELECT 1 FROM all_tables WHERE owner = ? AND table_name = ?
BoundStatement ReadableTableQuery(const SchemaTable& table);

// The schemas holding a table the login may read, one owner a row, the recycle bin's
// tables left out. The server's own schemas come after the others: on Oracle those of
// the users it maintains (ALL_USERS.ORACLE_MAINTAINED, Oracle 12c and later), on the
// stand-in PostgreSQL's catalogues and the stand-in's own.
std::string SchemaNamesQuery(Dialect dialect);

// The tables a login may read in one schema (ALL_TABLES).
BoundStatement SchemaTablesQuery(const std::string& owner);

// The column names of a table of another schema, in column order.
BoundStatement ReadableColumnsQuery(const SchemaTable& table);

// A table's columns in column order (the user's own schema when the owner is empty). On
// Oracle from ALL_TAB_COLUMNS: column_name, data_type, data_type_owner, data_length,
// data_precision, data_scale, char_length, char_used. On the stand-in as
// StandInColumnTypesQuery (standin_dialect.h) gives them.
BoundStatement ColumnTypesQuery(Dialect dialect, const SchemaTable& table);

}  // namespace varnolt::oracle
