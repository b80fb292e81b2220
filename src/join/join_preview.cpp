#include "join/join_preview.h"

#include "db/cancel_when.h"
#include "db/db_error.h"
#include "join/server_join_sql.h"
#include "oracle/column_types.h"
#include "oracle/identifier.h"
#include "oracle/schema_table.h"

namespace varnolt::join {
namespace {

// SELECT <key 1> AS kv1, … , COUNT(*) AS n FROM "T" x GROUP BY <key 1>, …: the rows of
// each key value as text, keys with a null part in groups that never match. Oracle
// groups only by the expressions themselves, never their aliases; where the dialect
// groups the columns themselves, they are grouped in an inline view and made text
// outside it.
std::string KeyCounts(oracle::Dialect dialect, const JoinSide& side, const ServerColumns& columns,
                      std::string_view alias) {
  const bool overColumns = oracle::DistinctOverColumns(dialect);
  std::string groups, columnsGrouped, texts;
  for (std::size_t i = 0; i < side.fields.size(); ++i) {
    const std::string kv = "kv" + std::to_string(i + 1);
    const oracle::ServerColumn key = ServerColumnNamed(columns, side.fields[i]);
    const std::string text = ServerTextForm(dialect, alias, key);
    const std::string column = AliasedColumn(alias, key.name);
    groups += (i > 0 ? ", " : "") + (overColumns ? column : text);
    columnsGrouped += column + " AS " + oracle::QuoteOracleName(kv) + ", ";
    texts += (overColumns ? ServerTextForm(dialect, "g", oracle::ServerColumn(kv, key.type)) : text) + " AS " + kv + ", ";
  }
  const std::string grouped =
      "COUNT(*) AS n FROM " + ServerTableName(side) + " " + std::string(alias) + " GROUP BY " + groups;
  if (!overColumns) return "SELECT " + texts + grouped;
  return "SELECT " + texts + "g.n FROM (SELECT " + columnsGrouped + grouped + ") g";
}

// (k.kv1 IS NULL OR …): the group's key has a null part, or the side has no group here.
std::string NullKey(std::string_view counts, std::size_t fields) {
  std::string test = "(";
  for (std::size_t i = 1; i <= fields; ++i)
    test += (i > 1 ? " OR " : "") + std::string(counts) + ".kv" + std::to_string(i) + " IS NULL";
  return test + ")";
}

std::int64_t Count(db::Recordset& row, int column) {
  if (row.isNull(column)) return 0;
  return std::stoll(std::string(row.text(column)));
}

}  // namespace

std::string BuildJoinPreviewQuery(const ServerJoinTables& join) {
  // Built first: it refuses keys that do not pair up.
  const std::string distinct = "SELECT COUNT(*) AS n FROM (" + ServerDistinctJoin(join) + ") j";
  const JoinKind kind = join.kind;
  const std::size_t keys = join.a.fields.size();
  std::string pairs;
  for (std::size_t i = 1; i <= keys; ++i)
    pairs += (i > 1 ? " AND " : "") + std::string("ka.kv") + std::to_string(i) + " = kb.kv" + std::to_string(i);
  // The groups whose rows the join keeps: matched ones always, the others by the kind.
  std::string kept = "1 = 1";
  if (!KeepsUnmatchedA(kind)) kept = "kb.n IS NOT NULL";
  if (!KeepsUnmatchedB(kind)) kept = KeepsUnmatchedA(kind) ? "ka.n IS NOT NULL" : "ka.n * kb.n IS NOT NULL";
  // The counts by key need only the keys; the duplicates (above) need every column.
  const std::string byKey =
      "SELECT SUM(ka.n) AS rows_a, SUM(kb.n) AS rows_b,"
      " SUM(CASE WHEN " + NullKey("ka", keys) + " THEN ka.n END) AS null_a,"
      " SUM(CASE WHEN " + NullKey("kb", keys) + " THEN kb.n END) AS null_b,"
      " SUM(ka.n * kb.n) AS matched," +
      (KeepsUnmatchedA(kind) ? " SUM(CASE WHEN kb.n IS NULL THEN ka.n END)" : " 0") + " AS only_a," +
      (KeepsUnmatchedB(kind) ? " SUM(CASE WHEN ka.n IS NULL THEN kb.n END)" : " 0") + " AS only_b,"
      " MAX(CASE WHEN " + kept + " THEN CASE WHEN " + NullKey("ka", keys) + " AND " + NullKey("kb", keys) +
      " THEN 1 ELSE COALESCE(ka.n, 1) * COALESCE(kb.n, 1) END END) AS largest"
      " FROM (" + KeyCounts(join.dialect, join.a, join.columnsA, "a") +
      ") ka FULL OUTER JOIN (" + KeyCounts(join.dialect, join.b, join.columnsB, "b") + ") kb ON " + pairs;
  return "SELECT k.rows_a, k.rows_b, k.null_a, k.null_b, k.matched, k.only_a, k.only_b, d.n, k.largest FROM (" +
         byKey + ") k CROSS JOIN (" + distinct + ") d";
}

JoinPreview PreviewJoin(db::OdbcConnection& server, const JoinSide& a, const JoinSide& b, JoinKind kind,
                        std::function<bool()> stopSignalled) {
  // On big tables the server counts for a long time; a stop must not wait for it.
  const db::CancelWhen cancelOnStop(server, std::move(stopSignalled));
  auto row = server.query(BuildJoinPreviewQuery({.dialect = oracle::DialectOf(server.serverInfo()),
                                                 .a = a,
                                                 .b = b,
                                                 .columnsA = oracle::ServerTextColumns(server, a.owner, a.table),
                                                 .columnsB = oracle::ServerTextColumns(server, b.owner, b.table),
                                                 .kind = kind}));
  if (!row->next()) throw db::DbError("The server returned no counts for the join preview");
  // Sums over no rows are NULL: nothing counted.
  return {Count(*row, 0), Count(*row, 1), Count(*row, 2), Count(*row, 3), Count(*row, 4),
          Count(*row, 5), Count(*row, 6), Count(*row, 7), Count(*row, 8)};
}

}  // namespace varnolt::join
