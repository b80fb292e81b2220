#pragma once

#include <string>

#include "join/comparison_summary.h"

namespace varnolt::cli {

// A comparison's summary in words, for standard error: the rows of each table, matched,
// equal, changed and of one table only, then a line per compared column pair and the
// columns not compared.
std::string ComparisonSummaryText(const join::ComparisonSummary& summary);

// The same as the JSON object --report writes; result is the table written, none when
// no table was.
std::string ComparisonReportJson(const join::ComparisonSummary& summary, const std::string& result);

// Writes that JSON object to the file at path; throws CommandFailure when it cannot.
void WriteComparisonReport(const std::string& path, const join::ComparisonSummary& summary, const std::string& result);

// Whether any row of the tables is not equal.
bool AnyDifference(const join::ComparisonSummary& summary);

}  // namespace varnolt::cli
