#pragma once

#include <string>

#include "cli/run_names.h"

namespace varnolt::cli {

// What the step of a join run numbered line does, in words to begin a sentence with:
// "copying EMP into the staging file /home/ann/temp.mdb".
std::string StepWords(int line, const RunNames& names);

}  // namespace varnolt::cli
