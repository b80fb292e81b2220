#pragma once

#include <memory>

#include "db/value_mode.h"
#include "oracle/dialect.h"
#include "plan/sql_leaves.h"

namespace varnolt::oracle {

// The leaves of the statements a server runs, for the dialect it speaks and how the run
// carries its values: text made by the server (every value its text form, the empty text
// null) or typed (every value as it is stored).
std::unique_ptr<plan::SqlLeaves> ServerLeaves(Dialect dialect, db::ValueMode values);

}  // namespace varnolt::oracle
