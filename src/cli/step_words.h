#pragma once

#include <string>

#include "cli/run_names.h"
#include "join/join_steps.h"

namespace varnolt::cli {

// What a step of a join run does, in words to begin a sentence with: "copying EMP into
// the staging file /home/ann/temp.mdb".
std::string StepWords(join::JoinStep step, const RunNames& names);

}  // namespace varnolt::cli
