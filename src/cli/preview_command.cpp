#include "cli/preview_command.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "cli/command_failure.h"
#include "cli/comparison_report.h"
#include "cli/stop_signal.h"
#include "core/refusal.h"
#include "core/thousands.h"
#include "join/join_preview.h"
#include "oracle/oracle_connection.h"

namespace varnolt::cli {
namespace {

// The widths of a column of labels and one of numbers.
struct Widths {
  std::size_t label = 0;
  std::size_t number = 0;
};

// One figure a line: the labels in one column, the numbers right-aligned in the next,
// each column at least as wide as `least`. Returns the widths it took.
Widths PrintFigures(const std::vector<std::pair<std::string, std::int64_t>>& figures, std::ostream& out,
                    Widths least = {}) {
  Widths widths = least;
  for (const auto& [label, number] : figures) {
    widths.label = std::max(widths.label, label.size());
    widths.number = std::max(widths.number, core::WithThousands(number).size());
  }
  for (const auto& [label, number] : figures) {
    const std::string text = core::WithThousands(number);
    out << label << std::string(widths.label - label.size() + 2 + widths.number - text.size(), ' ') << text << '\n';
  }
  return widths;
}

// "--expect one-to-many holds", or which tables break it.
std::string ExpectationLine(core::Expectation expectation, const join::JoinPreview& preview,
                            const CommandOptions& options) {
  std::vector<std::string> breaking;
  if (core::UniqueKeysInA(expectation) && preview.repeatedKeysA > 0) breaking.push_back(options.tableA);
  if (core::UniqueKeysInB(expectation) && preview.repeatedKeysB > 0) breaking.push_back(options.tableB);
  const std::string expected = "--expect " + std::string(core::ExpectationName(expectation));
  if (breaking.empty()) return expected + " holds";
  return expected + " does not hold: key values repeat in " + breaking.front() +
         (breaking.size() > 1 ? " and " + breaking.back() : "");
}

// A comparison's preview: its summary, counted by the server as a run counts it, and
// with --report the same as JSON naming no table.
void PrintComparisonPreview(const core::Login& login, const CommandOptions& options, const join::BoundJoin& join,
                            std::ostream& out) {
  join::ComparisonSummary summary;
  try {
    join::JoinSessions sessions(login, std::nullopt);
    summary = join::CountComparison(sessions, join, StopRequested);
  } catch (const core::Refusal& refused) {
    throw CommandFailure(kExitFailed, refused.what());
  } catch (const std::exception& failure) {
    if (!StopRequested()) throw CommandFailure(kExitFailed, std::string("the preview failed: ") + failure.what());
  }
  if (StopRequested()) throw CommandFailure(StopExitStatus(), "stopped while the server counted the comparison");
  out << ComparisonSummaryText(summary);
  if (!options.report.empty()) WriteComparisonReport(options.report, summary, {});
}

}  // namespace

void PrintJoinPreview(const core::Login& login, const CommandOptions& options, const join::BoundJoin& join,
                      std::ostream& out) {
  if (join.plan.comparison) return PrintComparisonPreview(login, options, join, out);
  join::JoinPreview preview;
  try {
    db::OdbcConnection server = oracle::OpenOracle(login);
    preview = join::CountJoin(server, join, StopRequested);
  } catch (const std::exception& failure) {
    // A stop cancels the server's count, which then fails.
    if (!StopRequested()) throw CommandFailure(kExitFailed, std::string("the preview failed: ") + failure.what());
  }
  if (StopRequested()) throw CommandFailure(StopExitStatus(), "stopped while the server counted the join");
  const Widths widths = PrintFigures({{"Rows in " + options.tableA, preview.rowsA},
                                      {"Rows in " + options.tableB, preview.rowsB},
                                      {"Null keys in " + options.tableA, preview.nullKeysA},
                                      {"Null keys in " + options.tableB, preview.nullKeysB},
                                      {"Matched rows", preview.matchedRows},
                                      {"Rows only in " + options.tableA, preview.onlyA},
                                      {"Rows only in " + options.tableB, preview.onlyB},
                                      {"Result rows, duplicates removed", preview.resultRows},
                                      {"Most rows from one key value", preview.largestKeyRows}},
                                     out);
  // Aligned with the figures above where their labels fit, which leaves those lines as
  // they were before these came.
  PrintFigures({{"Repeated keys in " + options.tableA, preview.repeatedKeysA},
                {"Most rows of those in " + options.tableA, preview.mostRepeatedRowsA},
                {"Repeated keys in " + options.tableB, preview.repeatedKeysB},
                {"Most rows of those in " + options.tableB, preview.mostRepeatedRowsB}},
               out, widths);
  if (options.definition.options.expect != core::Expectation::Any)
    out << ExpectationLine(options.definition.options.expect, preview, options) << '\n';
}

}  // namespace varnolt::cli
