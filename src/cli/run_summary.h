#pragma once

#include <string>

#include "join/join_run.h"

namespace varnolt::cli {

// The line standard output gets when the table stands written:
// "NAME: 14 rows written, 1 rejected, 0.84 s".
std::string SummaryLine(const join::JoinOutcome& outcome, double seconds);

// The exit status of a run that was not stopped by a signal.
int ExitStatusOf(const join::JoinOutcome& outcome);

}  // namespace varnolt::cli
