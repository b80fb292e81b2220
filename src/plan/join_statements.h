#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "plan/join_plan.h"
#include "plan/sql_leaves.h"

namespace varnolt::plan {

// The one place that turns a join plan into statements: the join itself, the key groups
// of one side, its repeated keys and the preview's counts. The dialect spells the leaves;
// tables are aliased a and b, so that a table can be joined with itself.

// The key of pair `pair` as the join compares it, read from alias.column (a key field
// of the side, or a column holding its values, such as that of an inline view grouping
// them): as it is or its text, without padding, loose.
std::string KeyOf(const JoinPlan& plan, const SqlLeaves& leaves, std::size_t pair, std::string_view alias,
                  const PlanColumn& column);
// The key of pair `pair` of one side, under the side's alias ("" for the bare column).
std::string SideKey(const JoinPlan& plan, const SqlLeaves& leaves, bool sideA, std::size_t pair,
                    std::string_view alias);

// Every pair's keys equal (null-safe where nulls match), joined with AND.
std::string KeysMatch(const JoinPlan& plan, const SqlLeaves& leaves);

// The join without whole-row duplicates, its columns named c1, c2… in the plan's order:
// the kinds that keep pairs as a join of the kind, the anti joins as NOT EXISTS. Values
// as they are stored, or as their texts where the dialect makes them; where it removes
// duplicates over the columns themselves, that is done in an inline view and the texts
// made outside it.
std::string DistinctJoin(const JoinPlan& plan, const SqlLeaves& leaves);

// SELECT <key 1> AS kv1, …, COUNT(*) AS n …: one row per key value of the side and its
// rows, keys as the join compares them. A key with a null part has a group of its own.
std::string KeyGroups(const JoinPlan& plan, const SqlLeaves& leaves, bool sideA);

// The side's key values that more than one row has, as kv1…, n, the one with the most
// rows first; unless nulls match, a key with a null part never repeats.
std::string KeyRepeats(const JoinPlan& plan, const SqlLeaves& leaves, bool sideA);

// The preview's counts in one row, named rows_a, rows_b, null_a, null_b, matched, only_a,
// only_b, result_rows, largest, repeated_a, most_a, repeated_b, most_b, matched_a,
// matched_b.
std::string PreviewCounts(const JoinPlan& plan, const SqlLeaves& leaves);

// The rows of a comparison (plan.comparison), its columns named c1, c2… in order: the
// merged keys (plan.columns), the status (equal, changed, a_only, b_only), then for each
// compared pair A's value, B's value and whether they differ (Y or N; null on a row of
// one side). Two nulls are equal. Only the rows that are not equal unless all are asked for.
std::string ComparisonRows(const JoinPlan& plan, const SqlLeaves& leaves);

// A comparison's counts in one row: rows_a, rows_b, matched, equal_rows, changed_rows,
// a_only, b_only, then for each compared pair i (from 1) equal_i, changed_i, both_null_i,
// null_a_i, null_b_i (the last two over the matched rows), and, for pairs compared as
// numbers, max_diff_i (the largest absolute difference); every count over all rows.
std::string ComparisonCounts(const JoinPlan& plan, const SqlLeaves& leaves);

}  // namespace varnolt::plan
