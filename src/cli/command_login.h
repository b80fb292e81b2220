#pragma once

#include <istream>
#include <optional>

#include "cli/options.h"
#include "core/login.h"

namespace varnolt::cli {

// The login of the run: --sid and --user, or those the window saved; the password from
// standard input with --password-stdin, otherwise the one the window stored for this
// very login, otherwise asked for on the terminal. Throws
// CommandFailure when a part is missing.
core::Login CommandLogin(const CommandOptions& options, std::istream& input);

// The login of table B when --sid-b or --user-b names another one than loginA (the part
// not given is loginA's); nothing when table B is read with loginA. Its password comes
// the same way, from the next line of standard input with --password-stdin. Call it
// after CommandLogin.
std::optional<core::Login> CommandLoginB(const CommandOptions& options, const core::Login& loginA,
                                         std::istream& input);

}  // namespace varnolt::cli
