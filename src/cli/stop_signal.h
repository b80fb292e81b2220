#pragma once

namespace varnolt::cli {

// Ctrl-C (SIGINT) and SIGTERM ask the run to stop instead of ending the program: the
// handler only notes the signal, and the run looks at it between batches.
void CatchStopSignals();

// True once either signal arrived.
bool StopRequested();

// The exit status for the signal that arrived, as a shell reports a program it ended:
// 130 for SIGINT, 143 for SIGTERM; 0 when none arrived.
int StopExitStatus();

}  // namespace varnolt::cli
