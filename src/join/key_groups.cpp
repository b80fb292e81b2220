/*
 * Builds server queries that count one side's rows per join key value and find the key values held
 * by more than one row. It then runs the repeats query and reads only its first row, which is the
 * most repeated key and its count.
 */
#include "join/key_groups.h"

#include "oracle/dialect.h"
#include "oracle/identifier.h"

namespace varnolt::join {

std::string KeyGroupsQuery(const ServerJoinTables& join, bool sideA) {
  const JoinSide& side = sideA ? join.a : join.b;
  const ServerColumns& columns = sideA ? join.columnsA : join.columnsB;
  const std::string alias = sideA ? "a" : "b";
  const bool overColumns = oracle::DistinctOverColumns(join.dialect);
  // Oracle groups only by the expressions themselves, never their aliases.
  std::string keys, keyGroups, columnsGrouped, columnGroups;
  for (std::size_t i = 0; i < side.fields.size(); ++i) {
    const std::string kv = "kv" + std::to_string(i + 1);
    const oracle::ServerColumn column = ServerColumnNamed(columns, side.fields[i]);
    // Where the dialect groups over plain columns, the key expression is applied later to the
    // inner query's kvN column, keeping that column's type.
    const std::string key =
        overColumns ? ServerKeyOf(join, i, "g", oracle::ServerColumn(kv, column.type)) : ServerKey(join, sideA, i);
    const std::string comma = i > 0 ? ", " : "";
    keys += key + " AS " + kv + ", ";
    keyGroups += comma + key;
    columnsGrouped += AliasedColumn(alias, column.name) + " AS " + oracle::QuoteOracleName(kv) + ", ";
    columnGroups += comma + AliasedColumn(alias, column.name);
  }
  const std::string counted = "COUNT(*) AS n FROM " + ServerTableName(side) + " " + alias + " GROUP BY ";
  // With two fields this gives SELECT k1 AS kv1, k2 AS kv2, COUNT(*) AS n FROM T a GROUP BY k1,
  // k2.
  if (!overColumns) return "SELECT " + keys + counted + keyGroups;
  const std::string grouped = "(SELECT " + columnsGrouped + counted + columnGroups + ") g";
  // Loose matching can give several raw groups the same key, so their counts are summed per key;
  // otherwise each row of g keeps its own count.
  if (join.options.matching.loose()) return "SELECT " + keys + "SUM(g.n) AS n FROM " + grouped + " GROUP BY " + keyGroups;
  return "SELECT " + keys + "g.n FROM " + grouped;
}

std::string KeyHasNullPart(std::string_view groups, std::size_t keys) {
  std::string test = "(";
  // For two keys and groups "r": (r.kv1 IS NULL OR r.kv2 IS NULL).
  for (std::size_t i = 1; i <= keys; ++i)
    test += (i > 1 ? " OR " : "") + std::string(groups) + ".kv" + std::to_string(i) + " IS NULL";
  return test + ")";
}

std::string IsOneKeyValue(const ServerJoinTables& join, std::string_view groups) {
  if (join.options.matching.nullsMatch) return "1 = 1";
  return "NOT " + KeyHasNullPart(groups, join.a.fields.size());
}

std::string BuildKeyRepeatsQuery(const ServerJoinTables& join, bool sideA) {
  std::string keys;
  for (std::size_t i = 1; i <= (sideA ? join.a : join.b).fields.size(); ++i) keys += "r.kv" + std::to_string(i) + ", ";
  // Sorting by n descending puts the most repeated key first.
  return "SELECT " + keys + "r.n FROM (" + KeyGroupsQuery(join, sideA) + ") r WHERE r.n > 1 AND " +
         IsOneKeyValue(join, "r") + " ORDER BY r.n DESC";
}

KeyRepeats FindKeyRepeats(db::OdbcConnection& server, const ServerJoinTables& join, bool sideA) {
  const std::size_t keys = (sideA ? join.a : join.b).fields.size();
  auto rows = server.query(BuildKeyRepeatsQuery(join, sideA));
  KeyRepeats repeats;
  if (!rows->next()) return repeats;
  for (std::size_t i = 0; i < keys; ++i) repeats.mostRepeated.push_back(rows->value(static_cast<int>(i)));
  // The count column comes after the key columns, so its index equals the number of keys.
  repeats.mostRows = std::stoll(std::string(rows->text(static_cast<int>(keys))));
  return repeats;
}

}  // namespace varnolt::join
