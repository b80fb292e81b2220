#pragma once

#include <ostream>

#include "cli/options.h"
#include "core/login.h"
#include "join/bound_join.h"

namespace varnolt::cli {

// --preview: has the server count what the bound join of the two tables would give, and
// prints the counts, one a line, then with --expect whether it holds; writes nothing.
// Throws CommandFailure with the server's text when it cannot, and with the stop's exit
// status when a stop signal came first.
void PrintJoinPreview(const core::Login& login, const CommandOptions& options, const join::BoundJoin& join,
                      std::ostream& out);

}  // namespace varnolt::cli
