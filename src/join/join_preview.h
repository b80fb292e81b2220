#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "db/odbc_connection.h"
#include "db/statement_list.h"
#include "core/join_kind.h"
#include "core/join_options.h"
#include "join/join_request.h"
#include "db/value_mode.h"
#include "join/bound_join.h"
#include "join/comparison_summary.h"
#include "join/join_sessions.h"

namespace varnolt::join {

// What a join of two server tables would give, counted by the server with keys and
// values taken as the in-server join and the staging path take them, under the join's
// options (loose keys, nulls that match, the columns the result keeps). A key is null
// when any of its fields is NULL or the empty text: such a row finds no partner unless
// nulls match. Counts of the join are of its rows before duplicates are removed, except
// resultRows; those of rows without a partner and of one key value follow the join's kind.
struct JoinPreview {
  std::int64_t rowsA = 0;
  std::int64_t rowsB = 0;
  std::int64_t nullKeysA = 0;
  std::int64_t nullKeysB = 0;
  // Pairs of a row of A and a row of B with equal keys.
  std::int64_t matchedRows = 0;
  // Rows of A (B) without a partner, null keys included, that the kind keeps (0 when it
  // keeps none of them).
  std::int64_t onlyA = 0;
  std::int64_t onlyB = 0;
  // The rows the result table gets: the join without whole-row duplicates.
  std::int64_t resultRows = 0;
  // The most rows of the join one key value makes: the product of its rows in A and in
  // B when both have it, or its rows on the one side the kind keeps. A many-to-many key
  // shows here before the join is written.
  std::int64_t largestKeyRows = 0;
  // Key values that more than one row of A (B) has, and the most rows one of them has (0
  // when none repeats): what an expectation of unique keys there would refuse. A key
  // with a null part repeats only when nulls match.
  std::int64_t repeatedKeysA = 0;
  std::int64_t mostRepeatedRowsA = 0;
  std::int64_t repeatedKeysB = 0;
  std::int64_t mostRepeatedRowsB = 0;
  // Rows of A (B) with at least one partner in the other table, whatever the kind keeps:
  // each counted once, however many partners it has.
  std::int64_t matchedA = 0;
  std::int64_t matchedB = 0;

  bool operator==(const JoinPreview&) const = default;
};

// Counts the join of a and b on the server, keys compared as a run of that value mode
// compares them; writes nothing. stopSignalled is asked from a watcher thread while the
// server counts: once it is true the count is cancelled, and the server's DbError comes
// out. Throws core::Refusal for a request the tables cannot serve (bound_join.h).
JoinPreview PreviewJoin(db::OdbcConnection& server, const JoinSide& a, const JoinSide& b,
                        JoinKind kind = JoinKind::Full, const core::JoinOptions& options = {},
                        db::ValueMode values = db::ValueMode::Text,
                        std::function<bool()> stopSignalled = [] { return false; });

// The counts of a bound join, by the server that holds both tables.
JoinPreview CountJoin(db::OdbcConnection& server, const BoundJoin& join, const std::function<bool()>& stopSignalled);

// The statement that counts them, and the statements a preview sends in its session of
// its own, in order (of a comparison, those of CountComparison).
std::string PreviewStatement(const BoundJoin& join);
void ListPreview(db::StatementList& list, const BoundJoin& join);
// The statement that counts a bound comparison's summary over every row, in the language
// of the server that holds table A.
std::string ComparisonCountsStatement(const BoundJoin& join);
// The summary of a bound comparison, counted by the server that holds both tables;
// writes nothing. Throws core::Refusal (KeyRepeatsRefusal) where a key value repeats, as
// a run would.
ComparisonSummary CountComparison(JoinSessions& sessions, const BoundJoin& join,
                                  const std::function<bool()>& stopSignalled);

}  // namespace varnolt::join
