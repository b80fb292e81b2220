#include "cli/preview_command.h"

#include "cli/command_failure.h"
#include "cli/join_sides.h"
#include "cli/stop_signal.h"
#include "join/join_preview.h"
#include "oracle/oracle_connection.h"

namespace varnolt::cli {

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
  out << "rows in " << options.tableA << ": " << preview.rowsA << '\n'
      << "rows in " << options.tableB << ": " << preview.rowsB << '\n'
      << "null keys in " << options.tableA << ": " << preview.nullKeysA << '\n'
      << "null keys in " << options.tableB << ": " << preview.nullKeysB << '\n'
      << "matched rows: " << preview.matchedRows << '\n'
      << "rows only in " << options.tableA << ": " << preview.onlyA << '\n'
      << "rows only in " << options.tableB << ": " << preview.onlyB << '\n'
      << "result rows, duplicates removed: " << preview.resultRows << '\n'
      << "most rows from one key value: " << preview.largestKeyRows << '\n';
}

}  // namespace varnolt::cli
