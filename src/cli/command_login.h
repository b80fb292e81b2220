#pragma once

#include <istream>

#include "cli/options.h"
#include "core/login.h"

namespace varnolt::cli {

// The login of the run: --sid and --user, or those the window saved; the password from
// standard input with --password-stdin, otherwise the one the window stored for this
// very login, otherwise asked for on the terminal. Throws
// CommandFailure when a part is missing.
core::Login CommandLogin(const CommandOptions& options, std::istream& input);

}  // namespace varnolt::cli
