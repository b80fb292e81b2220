/*
 * Turns the single row a comparison's count statement returns into a ComparisonSummary. The row is
 * read strictly left to right through one shared column index: first seven table-wide counts, then
 * for each compared pair five counts and, for number pairs only, the largest difference. The
 * plan's pair order must therefore match the column order of the statement that produced the row.
 */
#include "join/comparison_summary.h"

#include <stdexcept>

#include "db/db_error.h"
#include "db/value_forms.h"

namespace varnolt::join {
namespace {

// Returns the count at the index and moves the index on, so successive calls walk the row; a null
// count reads as 0.
std::int64_t CountAt(const db::Recordset& row, int& column) {
  const int at = column++;
  return row.isNull(at) ? 0 : std::stoll(std::string(row.text(at)));
}

}  // namespace

ComparisonSummary ReadComparisonSummary(const plan::JoinPlan& plan, db::Recordset& counts) {
  // A missing row is treated as a logic error rather than read as an empty summary.
  if (!counts.next()) throw std::logic_error("A comparison's counts without their row");
  ComparisonSummary summary;
  // Owner and table are joined with a dot: HR and LOC give "HR.LOC"; with no owner, just "LOC".
  summary.tableA = plan.a.owner.empty() ? plan.a.table : plan.a.owner + "." + plan.a.table;
  summary.tableB = plan.b.owner.empty() ? plan.b.table : plan.b.owner + "." + plan.b.table;
  int column = 0;
  for (std::int64_t* count : {&summary.rowsA, &summary.rowsB, &summary.matched, &summary.equal, &summary.changed,
                              &summary.aOnly, &summary.bOnly})
    *count = CountAt(counts, column);
  // The plan must hold a comparison; value() throws std::bad_optional_access when it holds none.
  for (const plan::ComparedPair& pair : plan.comparison.value().pairs) {
    ComparedColumnCounts counted;
    counted.a = plan.a.columns.at(pair.a).name;
    counted.b = plan.b.columns.at(pair.b).name;
    counted.as = pair.as;
    for (std::int64_t* count : {&counted.equal, &counted.changed, &counted.bothNull, &counted.nullInAOnly,
                                &counted.nullInBOnly})
      *count = CountAt(counts, column);
    // Only number pairs carry this extra column; reading it for any other kind would shift every
    // later column.
    if (pair.as == plan::CompareAs::Number) {
      // In its one form, as each path's engine writes a number its own way ("100.00", "100.0");
      // a float's NaN or Infinity, which has none, as it is.
      const db::Value largest = counts.value(column++);
      // A null leaves maxAbsDifference unset, as when no row has both values.
      if (largest) {
        try {
          counted.maxAbsDifference = db::NumberForm(*largest);
        } catch (const db::DbError&) {
          counted.maxAbsDifference = *largest;
        }
      }
    }
    summary.columns.push_back(std::move(counted));
  }
  summary.onlyInA = plan.comparison->onlyInA;
  summary.onlyInB = plan.comparison->onlyInB;
  return summary;
}

std::string CompareAsName(plan::CompareAs as) {
  switch (as) {
    case plan::CompareAs::Number: return "number";
    case plan::CompareAs::Date: return "date";
    case plan::CompareAs::Text: return "text";
  }
  // Reached only for a value outside the enumeration, giving empty text.
  return {};
}

}  // namespace varnolt::join
