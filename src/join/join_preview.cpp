#include "join/join_preview.h"

#include "db/cancel_when.h"
#include "db/db_error.h"
#include "join/server_join_sql.h"
#include "oracle/catalogue.h"
#include "oracle/column_types.h"
#include "oracle/identifier.h"

namespace varnolt::join {
namespace {

// SELECT <key> AS kv, COUNT(*) AS n FROM "T" x GROUP BY <key>: the rows of each key value,
// null keys in one group. Oracle groups only by the expression itself, never its alias.
std::string KeyCounts(const JoinSide& side, std::string_view alias) {
  const std::string key = ServerTextForm(alias, side.field);
  return "SELECT " + key + " AS kv, COUNT(*) AS n FROM " + oracle::QuoteOracleName(side.table) + " " +
         std::string(alias) + " GROUP BY " + key;
}

std::int64_t Count(db::Recordset& row, int column) {
  if (row.isNull(column)) return 0;
  return std::stoll(std::string(row.text(column)));
}

}  // namespace

std::string BuildJoinPreviewQuery(const JoinSide& a, const JoinSide& b, const std::vector<std::string>& columnsA,
                                  const std::vector<std::string>& columnsB) {
  // The counts by key need only the keys; the duplicates need every column.
  const std::string byKey =
      "SELECT SUM(ka.n) AS rows_a, SUM(kb.n) AS rows_b,"
      " SUM(CASE WHEN ka.kv IS NULL THEN ka.n END) AS null_a,"
      " SUM(CASE WHEN kb.kv IS NULL THEN kb.n END) AS null_b,"
      " SUM(ka.n * kb.n) AS matched,"
      " SUM(CASE WHEN kb.n IS NULL THEN ka.n END) AS only_a,"
      " SUM(CASE WHEN ka.n IS NULL THEN kb.n END) AS only_b,"
      " MAX(CASE WHEN ka.kv IS NULL AND kb.kv IS NULL THEN 1 ELSE COALESCE(ka.n, 1) * COALESCE(kb.n, 1) END)"
      " AS largest"
      " FROM (" + KeyCounts(a, "a") + ") ka FULL OUTER JOIN (" + KeyCounts(b, "b") + ") kb ON ka.kv = kb.kv";
  const std::string distinct = "SELECT COUNT(*) AS n FROM (" + ServerDistinctJoin(a, b, columnsA, columnsB) + ") j";
  return "SELECT k.rows_a, k.rows_b, k.null_a, k.null_b, k.matched, k.only_a, k.only_b, d.n, k.largest FROM (" +
         byKey + ") k CROSS JOIN (" + distinct + ") d";
}

JoinPreview PreviewJoin(db::OdbcConnection& server, const JoinSide& a, const JoinSide& b,
                        std::function<bool()> stopSignalled) {
  // On big tables the server counts for a long time; a stop must not wait for it.
  const db::CancelWhen cancelOnStop(server, std::move(stopSignalled));
  for (const JoinSide* side : {&a, &b}) oracle::RefuseColumnsTheServerCannotCarry(server, side->table);
  auto row = server.query(BuildJoinPreviewQuery(a, b, oracle::TableColumnNames(server, a.table),
                                                oracle::TableColumnNames(server, b.table)));
  if (!row->next()) throw db::DbError("The server returned no counts for the join preview");
  // Sums over no rows are NULL: nothing counted.
  return {Count(*row, 0), Count(*row, 1), Count(*row, 2), Count(*row, 3), Count(*row, 4),
          Count(*row, 5), Count(*row, 6), Count(*row, 7), Count(*row, 8)};
}

}  // namespace varnolt::join
