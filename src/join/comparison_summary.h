#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "db/recordset.h"
#include "plan/join_plan.h"

namespace varnolt::join {

// What a comparison found in one compared column pair, over the rows both tables have.
struct ComparedColumnCounts {
  std::string a, b;  // the columns' names in their tables
  plan::CompareAs as = plan::CompareAs::Text;
  std::int64_t equal = 0, changed = 0, bothNull = 0, nullInAOnly = 0, nullInBOnly = 0;
  // The largest absolute difference of numbers, in its one form; none for other
  // kinds or when no row has both values.
  std::optional<std::string> maxAbsDifference;
};

// What a comparison found, counted over every row of both tables whichever rows it writes.
struct ComparisonSummary {
  std::string tableA, tableB;
  std::int64_t rowsA = 0, rowsB = 0, matched = 0, equal = 0, changed = 0, aOnly = 0, bOnly = 0;
  std::vector<ComparedColumnCounts> columns;
  // The columns, other than the keys, that only one table has and so are not compared.
  std::vector<std::string> onlyInA, onlyInB;
};

// The summary of the plan's comparison (by the servers' names) from the one row of its
// counts (plan::ComparisonCounts).
ComparisonSummary ReadComparisonSummary(const plan::JoinPlan& plan, db::Recordset& counts);

// "number", "date" or "text".
std::string CompareAsName(plan::CompareAs as);

}  // namespace varnolt::join
