#include "join/server_join_sql.h"

#include <stdexcept>

#include "oracle/identifier.h"
#include "oracle/schema_table.h"

namespace varnolt::join {
namespace {

const char* JoinWords(JoinKind kind) {
  switch (kind) {
    case JoinKind::Left: return " LEFT OUTER JOIN ";
    case JoinKind::Right: return " RIGHT OUTER JOIN ";
    case JoinKind::Inner: return " INNER JOIN ";
    case JoinKind::Full: break;
  }
  return " FULL OUTER JOIN ";
}

}  // namespace

std::string ServerTextForm(std::string_view alias, std::string_view column) {
  return "NULLIF(CAST(" + std::string(alias) + "." + oracle::QuoteOracleName(column) + " AS VARCHAR(4000)), '')";
}

std::string ServerTableName(const JoinSide& side) { return oracle::QuoteTableName(side.owner, side.table); }

std::string ServerJoinedTables(const JoinSide& a, const JoinSide& b, JoinKind kind, const TypedKeyPairs& typed) {
  if (a.fields.empty() || a.fields.size() != b.fields.size())
    throw std::invalid_argument("A join needs key fields in pairs: as many of the first table as of the second");
  // No AS before a table alias: Oracle refuses it.
  std::string sql = ServerTableName(a) + " a" + JoinWords(kind) + ServerTableName(b) + " b ON ";
  for (std::size_t i = 0; i < a.fields.size(); ++i) {
    if (i > 0) sql += " AND ";
    if (typed && i < typed->size() && (*typed)[i]) {
      sql += "a." + oracle::QuoteOracleName(a.fields[i]) + " = b." + oracle::QuoteOracleName(b.fields[i]);
    } else {
      sql += ServerTextForm("a", a.fields[i]) + " = " + ServerTextForm("b", b.fields[i]);
    }
  }
  return sql;
}

std::string ServerDistinctJoin(const JoinSide& a, const JoinSide& b, const std::vector<std::string>& columnsA,
                               const std::vector<std::string>& columnsB, JoinKind kind,
                               const TypedKeyPairs& typed) {
  std::string sql = "SELECT DISTINCT ";
  int number = 0;
  const auto addColumns = [&](std::string_view alias, const std::vector<std::string>& columns) {
    for (const std::string& column : columns) {
      if (number > 0) sql += ", ";
      // Plain aliases keep the columns of a derived table apart whatever the names.
      sql += (typed ? std::string(alias) + "." + oracle::QuoteOracleName(column) : ServerTextForm(alias, column)) +
             " AS c" + std::to_string(++number);
    }
  };
  addColumns("a", columnsA);
  addColumns("b", columnsB);
  return sql + " FROM " + ServerJoinedTables(a, b, kind, typed);
}

}  // namespace varnolt::join
