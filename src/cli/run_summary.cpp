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
  if (outcome.refused) return kExitRefused;
  if (!outcome.written) return kExitFailed;
  // Rejected rows leave the table written without them, whatever else the run reported.
  if (outcome.rowsRejected > 0) return kExitRejected;
  return outcome.failed ? kExitFailed : kExitWritten;
}

}  // namespace varnolt::cli
