#pragma once

#include <string>
#include <vector>

#include "db/odbc_connection.h"
#include "oracle/identifier.h"
#include "support/standin.h"

// Server tables for tests: created with their rows, and read back.
namespace varnolt::test {

using Rows = std::vector<std::vector<db::Value>>;

// Creates the server table with the given column definitions and fills it.
inline void CreateServerTable(db::OdbcConnection& server, const std::string& table, const std::string& columns,
                              const Rows& rows) {
  server.execute("CREATE TABLE " + oracle::QuoteOracleName(table) + " (" + columns + ")");
  if (rows.empty()) return;
  const std::size_t width = rows.front().size();
  std::string placeholders;
  std::vector<db::Value> values;
  for (std::size_t i = 0; i < width; ++i) placeholders += i == 0 ? "?" : ", ?";
  for (const auto& row : rows) values.insert(values.end(), row.begin(), row.end());
  server.executeBatch("INSERT INTO " + oracle::QuoteOracleName(table) + " VALUES (" + placeholders + ")",
                      static_cast<int>(width), values);
}

// Every row of a server table, as text, sorted.
inline Rows ServerTableRows(db::OdbcConnection& server, const std::string& table) {
  auto rows = server.query("SELECT * FROM " + oracle::QuoteOracleName(table));
  return SortedRows(*rows);
}

inline std::vector<std::string> ServerTableColumns(db::OdbcConnection& server, const std::string& table) {
  return server.query("SELECT * FROM " + oracle::QuoteOracleName(table) + " WHERE 1=0")->columnNames();
}

}  // namespace varnolt::test
