#include "join/server_join_sql.h"

#include "oracle/identifier.h"

namespace varnolt::join {

std::string ServerTextForm(std::string_view alias, std::string_view column) {
  return "NULLIF(CAST(" + std::string(alias) + "." + oracle::QuoteOracleName(column) + " AS VARCHAR(4000)), '')";
}

std::string ServerJoinedTables(const JoinSide& a, const JoinSide& b) {
  // No AS before a table alias: Oracle refuses it.
  return oracle::QuoteOracleName(a.table) + " a FULL OUTER JOIN " + oracle::QuoteOracleName(b.table) + " b ON " +
         ServerTextForm("a", a.field) + " = " + ServerTextForm("b", b.field);
}

std::string ServerDistinctJoin(const JoinSide& a, const JoinSide& b, const std::vector<std::string>& columnsA,
                               const std::vector<std::string>& columnsB) {
  std::string sql = "SELECT DISTINCT ";
  int number = 0;
  const auto addColumns = [&](std::string_view alias, const std::vector<std::string>& columns) {
    for (const std::string& column : columns) {
      if (number > 0) sql += ", ";
      // Plain aliases keep the columns of a derived table apart whatever the names.
      sql += ServerTextForm(alias, column) + " AS c" + std::to_string(++number);
    }
  };
  addColumns("a", columnsA);
  addColumns("b", columnsB);
  return sql + " FROM " + ServerJoinedTables(a, b);
}

}  // namespace varnolt::join
