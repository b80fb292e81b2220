#include "join/server_join_sql.h"

#include <algorithm>
#include <stdexcept>

#include "core/key_pairs.h"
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

oracle::ServerColumn ServerColumnNamed(const ServerColumns& columns, const std::string& name) {
  const auto found = std::find_if(columns.begin(), columns.end(),
                                  [&](const oracle::ServerColumn& c) { return c.name == name; });
  return found == columns.end() ? oracle::ServerColumn(name) : *found;
}

std::string AliasedColumn(std::string_view alias, std::string_view column) {
  return std::string(alias) + "." + oracle::QuoteOracleName(column);
}

std::string ServerTextForm(oracle::Dialect dialect, std::string_view alias, const oracle::ServerColumn& column) {
  return "NULLIF(" + oracle::ServerTextExpression(dialect, column.type, AliasedColumn(alias, column.name)) + ", '')";
}

std::string ServerTableName(const JoinSide& side) { return oracle::QuoteTableName(side.owner, side.table); }

std::string ServerJoinedTables(const ServerJoinTables& join) {
  const JoinSide& a = join.a;
  const JoinSide& b = join.b;
  core::CheckKeyPairs(a.fields.size(), b.fields.size());
  // No AS before a table alias: Oracle refuses it.
  std::string sql = ServerTableName(a) + " a" + JoinWords(join.kind) + ServerTableName(b) + " b ON ";
  for (std::size_t i = 0; i < a.fields.size(); ++i) {
    if (i > 0) sql += " AND ";
    if (join.typed && i < join.typed->size() && (*join.typed)[i]) {
      sql += AliasedColumn("a", a.fields[i]) + " = " + AliasedColumn("b", b.fields[i]);
    } else {
      sql += ServerTextForm(join.dialect, "a", ServerColumnNamed(join.columnsA, a.fields[i])) + " = " +
             ServerTextForm(join.dialect, "b", ServerColumnNamed(join.columnsB, b.fields[i]));
    }
  }
  return sql;
}

std::string ServerDistinctJoin(const ServerJoinTables& join) {
  const std::string joined = ServerJoinedTables(join);
  // Plain aliases keep the columns of a derived table apart whatever the names.
  const auto selectEach = [&](const auto& select) {
    std::string list;
    int number = 0;
    for (const auto* side : {&join.columnsA, &join.columnsB}) {
      const std::string_view alias = side == &join.columnsA ? "a" : "b";
      for (const oracle::ServerColumn& column : *side) {
        const std::string name = "c" + std::to_string(++number);
        list += (number > 1 ? ", " : "") + select(alias, column, name);
      }
    }
    return list;
  };
  if (join.typed) {
    return "SELECT DISTINCT " +
           selectEach([](std::string_view alias, const oracle::ServerColumn& c, const std::string& name) {
             return AliasedColumn(alias, c.name) + " AS " + name;
           }) +
           " FROM " + joined;
  }
  if (!oracle::DistinctOverColumns(join.dialect)) {
    return "SELECT DISTINCT " +
           selectEach([&](std::string_view alias, const oracle::ServerColumn& c, const std::string& name) {
             return ServerTextForm(join.dialect, alias, c) + " AS " + name;
           }) +
           " FROM " + joined;
  }
  return "SELECT " +
         selectEach([&](std::string_view, const oracle::ServerColumn& c, const std::string& name) {
           return ServerTextForm(join.dialect, "d", oracle::ServerColumn(name, c.type)) + " AS " + name;
         }) +
         " FROM (SELECT DISTINCT " +
         selectEach([](std::string_view alias, const oracle::ServerColumn& c, const std::string& name) {
           return AliasedColumn(alias, c.name) + " AS " + oracle::QuoteOracleName(name);
         }) +
         " FROM " + joined + ") d";
}

}  // namespace varnolt::join
