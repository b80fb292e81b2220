#include "cli/preview_command.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "cli/command_failure.h"
#include "cli/join_sides.h"
#include "cli/stop_signal.h"
#include "join/join_preview.h"
#include "oracle/oracle_connection.h"

namespace varnolt::cli {
namespace {

// 1234567 as "1,234,567".
std::string WithThousands(std::int64_t number) {
  std::string digits = std::to_string(number < 0 ? -number : number);
  for (auto at = static_cast<std::ptrdiff_t>(digits.size()) - 3; at > 0; at -= 3) digits.insert(at, ",");
  return number < 0 ? "-" + digits : digits;
}

// One figure a line: the labels in one column, the numbers right-aligned in the next.
void PrintFigures(const std::vector<std::pair<std::string, std::int64_t>>& figures, std::ostream& out) {
  std::size_t labelWidth = 0, numberWidth = 0;
  for (const auto& [label, number] : figures) {
    labelWidth = std::max(labelWidth, label.size());
    numberWidth = std::max(numberWidth, WithThousands(number).size());
  }
  for (const auto& [label, number] : figures) {
    const std::string text = WithThousands(number);
    out << label << std::string(labelWidth - label.size() + 2 + numberWidth - text.size(), ' ') << text << '\n';
  }
}

}  // namespace

void PrintJoinPreview(const core::Login& login, const CommandOptions& options, std::ostream& out) {
  join::JoinPreview preview;
  try {
    db::OdbcConnection server = oracle::OpenOracle(login);
    preview = join::PreviewJoin(server, SideA(options), SideB(options), options.join, StopRequested);
  } catch (const std::exception& failure) {
    // A stop cancels the server's count, which then fails.
    if (!StopRequested()) throw CommandFailure(kExitFailed, std::string("the preview failed: ") + failure.what());
  }
  if (StopRequested()) throw CommandFailure(StopExitStatus(), "stopped while the server counted the join");
  PrintFigures({{"Rows in " + options.tableA, preview.rowsA},
                {"Rows in " + options.tableB, preview.rowsB},
                {"Null keys in " + options.tableA, preview.nullKeysA},
                {"Null keys in " + options.tableB, preview.nullKeysB},
                {"Matched rows", preview.matchedRows},
                {"Rows only in " + options.tableA, preview.onlyA},
                {"Rows only in " + options.tableB, preview.onlyB},
                {"Result rows, duplicates removed", preview.resultRows},
                {"Most rows from one key value", preview.largestKeyRows}},
               out);
}

}  // namespace varnolt::cli
