#pragma once

#include "cli/options.h"
#include "join/join_request.h"

namespace varnolt::cli {

// The two sides of the join as the command line names them: each table read by
// oracle::ParseTableName (a name without a dot as written, else OWNER.TABLE), with its
// key fields.
join::JoinSide SideA(const CommandOptions& options);
join::JoinSide SideB(const CommandOptions& options);

}  // namespace varnolt::cli
