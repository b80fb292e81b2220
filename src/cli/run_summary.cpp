#include "cli/run_summary.h"

#include <cstdio>

#include "cli/command_failure.h"

namespace varnolt::cli {

std::string SummaryLine(const join::JoinOutcome& outcome, double seconds) {
  char time[32];
  std::snprintf(time, sizeof time, "%.2f s", seconds);
  return outcome.resultName + ": " + std::to_string(outcome.rowsWritten) + " rows written, " +
         std::to_string(outcome.rowsRejected) + " rejected, " + time;
}

int ExitStatusOf(const join::JoinOutcome& outcome) {
  switch (outcome.end) {
    // Rejected rows leave the table written without them.
    case join::RunEnd::Written: return outcome.rowsRejected > 0 ? kExitRejected : kExitWritten;
    case join::RunEnd::KeptOld: return kExitRefused;
    case join::RunEnd::NoName: case join::RunEnd::Stopped: case join::RunEnd::Failed: break;
  }
  return kExitFailed;
}

}  // namespace varnolt::cli
