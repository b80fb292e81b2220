#pragma once

#include <stdexcept>
#include <string>

namespace varnolt::cli {

// The exit statuses of varnolt-join.
enum ExitStatus : int {
  kExitWritten = 0,   // the table was written completely
  kExitFailed = 1,    // the run failed, or an input was found wrong before it
  kExitUsage = 2,     // the command line was wrong
  kExitRejected = 3,  // the table was written without the rows the server rejected
  kExitRefused = 4,   // an existing table was not to be replaced
  kExitDifferent = 5, // a comparison found rows not equal, and was asked to fail so
};

// Ends the command before the run with a message for standard error and an exit status.
class CommandFailure : public std::runtime_error {
 public:
  CommandFailure(int exitStatus, const std::string& message) : std::runtime_error(message), exitStatus_(exitStatus) {}
  int exitStatus() const noexcept { return exitStatus_; }

 private:
  int exitStatus_;
};

}  // namespace varnolt::cli
