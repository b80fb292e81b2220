/*
 * Checks how MatchLine turns a join preview's six counts into one status line, and checks the text
 * shown while counting. The cases show grouped thousands, "row" for exactly one, and "match" never
 * pluralised. They also show a warning that is added only when one key value makes two or more
 * rows.
 */
#include <gtest/gtest.h>

#include "ui/match_counter.h"

namespace varnolt::ui {
namespace {

// A preview with only the counts the line shows.
join::JoinPreview Counts(std::int64_t rowsA, std::int64_t matchedA, std::int64_t rowsB, std::int64_t matchedB,
                         std::int64_t resultRows, std::int64_t largestKeyRows) {
  // Only the six fields the line shows are set; the rest keep JoinPreview's defaults.
  join::JoinPreview preview;
  preview.rowsA = rowsA;
  preview.matchedA = matchedA;
  preview.rowsB = rowsB;
  preview.matchedB = matchedB;
  preview.resultRows = resultRows;
  preview.largestKeyRows = largestKeyRows;
  return preview;
}

// "every key once" has largestKeyRows 1 and gets no warning; "a key value of two rows" has 2 and
// does.
TEST(MatchLine, ShowsEachTablesRowsAndMatchesTheNewTableAndARepeatedKey) {
  const struct {
    const char* label;
    join::JoinPreview preview;
    const char* line;
  } cases[] = {
      {"every key once", Counts(14, 12, 4, 3, 15, 1),
       "Table 1: 14 rows, 12 match · Table 2: 4 rows, 3 match · New table: 15 rows"},
      {"a key value of two rows", Counts(3, 2, 2, 1, 3, 2),
       "Table 1: 3 rows, 2 match · Table 2: 2 rows, 1 match · New table: 3 rows"
       " · Warning: one key value makes 2 rows"},
      {"thousands", Counts(1234567, 999, 1000, 1000, 12345678, 1000000),
       "Table 1: 1,234,567 rows, 999 match · Table 2: 1,000 rows, 1,000 match · New table: 12,345,678 rows"
       " · Warning: one key value makes 1,000,000 rows"},
      {"one row each", Counts(1, 1, 1, 1, 1, 1), "Table 1: 1 row, 1 match · Table 2: 1 row, 1 match · New table: 1 row"},
      {"empty tables", Counts(0, 0, 0, 0, 0, 0),
       "Table 1: 0 rows, 0 match · Table 2: 0 rows, 0 match · New table: 0 rows"},
  };
  // In the "thousands" case, 1234567 rows print as "1,234,567" and a largest key of 1000000 prints
  // in the warning as "1,000,000".
  for (const auto& c : cases) EXPECT_EQ(MatchLine(c.preview).toStdString(), c.line) << c.label;
  // The ellipsis is one character, not three dots.
  EXPECT_EQ(CountingText().toStdString(), "Counting…");
}

}  // namespace
}  // namespace varnolt::ui
