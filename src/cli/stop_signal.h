#pragma once

namespace varnolt::cli {

// Ctrl-C (SIGINT), SIGTERM and SIGHUP ask the run to stop instead of ending the program:
// the handler only notes the signal, and the run looks at it between batches. A second
// stop signal ends the program at once, as it would have without the handler. SIGPIPE is
// ignored, so a reader that went away only makes writes to its stream fail.
void CatchStopSignals();

// True once a stop signal arrived. Safe to ask from any thread.
bool StopRequested();

// The exit status for the signal that arrived, as a shell reports a program it ended:
// 130 for SIGINT, 143 for SIGTERM, 129 for SIGHUP; 0 when none arrived.
int StopExitStatus();

}  // namespace varnolt::cli
