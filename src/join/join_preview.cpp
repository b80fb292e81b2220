#include "join/join_preview.h"

#include "db/cancel_when.h"
#include "db/db_error.h"
#include "join/key_groups.h"
#include "join/server_join_sql.h"
#include "join/server_join_tables.h"
#include "oracle/key_comparison.h"

namespace varnolt::join {
namespace {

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
  const bool nullsMatch = join.options.matching.nullsMatch;
  std::string pairs;
  for (std::size_t i = 1; i <= keys; ++i) {
    const std::string kv = ".kv" + std::to_string(i);
    pairs += (i > 1 ? " AND " : "") + oracle::KeysEqual(join.dialect, "ka" + kv, "kb" + kv, nullsMatch, true);
  }
  // The groups whose rows the join keeps: matched ones unless it is an anti join, the
  // others by the kind.
  std::string kept = "1 = 1";
  if (!KeepsUnmatchedA(kind)) kept = "kb.n IS NOT NULL";
  if (!KeepsUnmatchedB(kind)) kept = KeepsUnmatchedA(kind) ? "ka.n IS NOT NULL" : "ka.n * kb.n IS NOT NULL";
  if (!KeepsMatched(kind)) kept = KeepsUnmatchedA(kind) ? "kb.n IS NULL" : "ka.n IS NULL";
  // The rows of the join one group makes; unless nulls match, each row of a key with a
  // null part is a key value of its own.
  std::string groupRows = "COALESCE(ka.n, 1) * COALESCE(kb.n, 1)";
  if (!nullsMatch)
    groupRows = "CASE WHEN " + KeyHasNullPart("ka", keys) + " AND " + KeyHasNullPart("kb", keys) + " THEN 1 ELSE " +
                groupRows + " END";
  const auto repeated = [&](const std::string& groups) {
    const std::string repeats = groups + ".n > 1 AND " + IsOneKeyValue(join, groups);
    return " SUM(CASE WHEN " + repeats + " THEN 1 END) AS repeated_" + groups.substr(1) + ", MAX(CASE WHEN " +
           repeats + " THEN " + groups + ".n END) AS most_" + groups.substr(1) + ",";
  };
  // The counts by key need only the keys; the duplicates (above) need every column.
  const std::string byKey =
      "SELECT SUM(ka.n) AS rows_a, SUM(kb.n) AS rows_b,"
      " SUM(CASE WHEN " + KeyHasNullPart("ka", keys) + " THEN ka.n END) AS null_a,"
      " SUM(CASE WHEN " + KeyHasNullPart("kb", keys) + " THEN kb.n END) AS null_b,"
      " SUM(ka.n * kb.n) AS matched,"
      " SUM(CASE WHEN kb.n IS NOT NULL THEN ka.n END) AS matched_a,"
      " SUM(CASE WHEN ka.n IS NOT NULL THEN kb.n END) AS matched_b," +
      (KeepsUnmatchedA(kind) ? " SUM(CASE WHEN kb.n IS NULL THEN ka.n END)" : " 0") + " AS only_a," +
      (KeepsUnmatchedB(kind) ? " SUM(CASE WHEN ka.n IS NULL THEN kb.n END)" : " 0") + " AS only_b," +
      repeated("ka") + repeated("kb") +
      " MAX(CASE WHEN " + kept + " THEN " + groupRows + " END) AS largest"
      " FROM ka FULL OUTER JOIN kb ON " + pairs;
  // The key groups first: a statement shown cut short, as a server lists its sessions'
  // statements, still names the tables it counts.
  return "WITH ka AS (" + KeyGroupsQuery(join, true) + "), kb AS (" + KeyGroupsQuery(join, false) +
         ") SELECT k.rows_a, k.rows_b, k.null_a, k.null_b, k.matched, k.only_a, k.only_b, d.n, k.largest,"
         " k.repeated_a, k.most_a, k.repeated_b, k.most_b, k.matched_a, k.matched_b FROM (" +
         byKey + ") k CROSS JOIN (" + distinct + ") d";
}

JoinPreview PreviewJoin(db::OdbcConnection& server, const JoinSide& a, const JoinSide& b, JoinKind kind,
                        const core::JoinOptions& options, std::function<bool()> stopSignalled) {
  // On big tables the server counts for a long time; a stop must not wait for it.
  const db::CancelWhen cancelOnStop(server, std::move(stopSignalled));
  auto row = server.query(
      BuildJoinPreviewQuery(ReadServerJoinTables(server, server, a, b, kind, options, db::ValueMode::Text)));
  if (!row->next()) throw db::DbError("The server returned no counts for the join preview");
  // Sums over no rows are NULL: nothing counted.
  return {Count(*row, 0), Count(*row, 1),  Count(*row, 2),  Count(*row, 3),  Count(*row, 4),
          Count(*row, 5), Count(*row, 6),  Count(*row, 7),  Count(*row, 8),  Count(*row, 9),
          Count(*row, 10), Count(*row, 11), Count(*row, 12), Count(*row, 13), Count(*row, 14)};
}

}  // namespace varnolt::join
