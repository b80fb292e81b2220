#pragma once

#include <string>

#include "cli/options.h"

namespace varnolt::cli {

// Runs the join the options ask for, talking on the standard streams; returns the exit
// status. defaultStaging: the staging file when --staging is not given.
int RunJoinCommand(const CommandOptions& options, const std::string& defaultStaging);

}  // namespace varnolt::cli
