/*
 * Counts on the server what a join would give, writing nothing. PreviewJoin binds the sides for
 * counting and hands them to CountJoin. CountJoin runs PreviewStatement's one-row query under a
 * CancelWhen and reads its columns by lower-cased name into a JoinPreview. A comparison is counted
 * by CountComparison instead, which checks that keys are one-to-one before reading
 * ComparisonCountsStatement's summary. ListPreview lists the statements either path sends, after
 * table A's session setup.
 */
#include "join/join_preview.h"

#include <map>

#include "core/text_case.h"
#include "db/cancel_when.h"
#include "db/db_error.h"
#include "oracle/dialect.h"
#include "join/expected_keys.h"
#include "oracle/server_leaves.h"
#include "plan/join_statements.h"

namespace varnolt::join {

std::string PreviewStatement(const BoundJoin& join) {
  // Built from the plan with the server leaves of table A's dialect for the join's value mode.
  return plan::PreviewCounts(join.plan, *oracle::ServerLeaves(join.dialectA, join.plan.values));
}

void ListPreview(db::StatementList& list, const BoundJoin& join) {
  list.server(oracle::SessionSetup(join.dialectA));
  if (!join.plan.comparison) {
    list.server(PreviewStatement(join));
    return;
  }
  // CountComparison's.
  ListKeyCounts(list, join, core::Expectation::OneToOne, false);
  list.server(ComparisonCountsStatement(join));
}

JoinPreview CountJoin(db::OdbcConnection& server, const BoundJoin& join, const std::function<bool()>& stopSignalled) {
  const std::string sql = PreviewStatement(join);
  // On big tables the server counts for a long time; a stop must not wait for it.
  const db::CancelWhen cancelOnStop(server, stopSignalled);
  auto row = server.query(sql);
  if (!row->next()) throw db::DbError("The server returned no counts for the join preview");
  std::map<std::string, std::int64_t> counts;
  // Sums over no rows are NULL: nothing counted. Oracle names the columns upper case.
  for (int i = 0; i < row->columnCount(); ++i)
    counts[core::ToLower(row->columnName(i))] = row->isNull(i) ? 0 : std::stoll(std::string(row->text(i)));
  const auto count = [&](const char* name) {
    const auto found = counts.find(name);
    // A missing column is a DbError naming it; extra columns are ignored.
    if (found == counts.end()) throw db::DbError(std::string("The join preview has no count ") + name);
    return found->second;
  };
  return {.rowsA = count("rows_a"),
          .rowsB = count("rows_b"),
          .nullKeysA = count("null_a"),
          .nullKeysB = count("null_b"),
          .matchedRows = count("matched"),
          .onlyA = count("only_a"),
          .onlyB = count("only_b"),
          .resultRows = count("result_rows"),
          .largestKeyRows = count("largest"),
          .repeatedKeysA = count("repeated_a"),
          .mostRepeatedRowsA = count("most_a"),
          .repeatedKeysB = count("repeated_b"),
          .mostRepeatedRowsB = count("most_b"),
          .matchedA = count("matched_a"),
          .matchedB = count("matched_b")};
}

JoinPreview PreviewJoin(db::OdbcConnection& server, const JoinSide& a, const JoinSide& b, JoinKind kind,
                        const core::JoinOptions& options, db::ValueMode values, std::function<bool()> stopSignalled) {
  // One connection serves both sides, so both tables are read with the same login.
  const BoundJoin join = BindJoin(server, server, {.a = a, .b = b, .kind = kind, .options = options, .values = values},
                                  oracle::TableUse::Count);
  return CountJoin(server, join, stopSignalled);
}

std::string ComparisonCountsStatement(const BoundJoin& join) {
  return plan::ComparisonCounts(join.plan, *oracle::ServerLeaves(join.dialectA, join.plan.values));
}

ComparisonSummary CountComparison(JoinSessions& sessions, const BoundJoin& join,
                                  const std::function<bool()>& stopSignalled) {
  // A repeated key refuses the comparison before any count is sent. The cancel guard below covers
  // only the counting query.
  CheckExpectedKeys(join, core::Expectation::OneToOne, sessions, stopSignalled);
  const db::CancelWhen cancelOnStop(sessions.a(), stopSignalled);
  const auto counts = sessions.a().query(ComparisonCountsStatement(join));
  return ReadComparisonSummary(join.plan, *counts);
}

}  // namespace varnolt::join
