#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "db/odbc_connection.h"

namespace varnolt::oracle {

// A table of any schema the login may read. An empty owner means the login's own schema.
struct SchemaTable {
  std::string owner;
  std::string table;

  bool operator==(const SchemaTable&) const = default;
};

// "TABLE", or "OWNER"."TABLE" for a table of another schema, each part quoted.
std::string QuoteTableName(std::string_view owner, std::string_view table);

// Reads a table as written by hand, spelled as the server spells it. A name without a dot
// is the table's own name exactly as written, quotes and all: Prod"ucts. One with a dot is
// TABLE or OWNER.TABLE, where a part that itself holds a dot or a double quote is written
// in double quotes, a quote inside doubled: "odd.name", OWNER."odd.name",
// OWNER."Prod""ucts". Nothing when the text is empty or, holding a dot, not of that form
// (an empty part, a third part, an unclosed quote, a bare quote).
std::optional<SchemaTable> ParseTableName(std::string_view written);

// The table as ParseTableName reads it back: TABLE, or OWNER.TABLE for a table of another
// schema, a part in double quotes (each quote in it doubled) where it must be.
std::string WrittenTableName(const SchemaTable& table);

// Whether the login may read a table of that owner and name (ALL_TABLES).
bool ReadableTableExists(db::OdbcConnection& connection, const SchemaTable& table);

// The column names of a table of another schema, in its column order (ALL_TAB_COLUMNS).
std::vector<std::string> ReadableColumnNames(db::OdbcConnection& connection, const SchemaTable& table);

// The column names of any readable table, read from a query that returns no rows.
std::vector<std::string> QueryColumnNames(db::OdbcConnection& connection, std::string_view owner,
                                          std::string_view table);

}  // namespace varnolt::oracle
