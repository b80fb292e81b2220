#pragma once

#include <optional>
#include <string>

namespace varnolt::db {

// A database value as text: nullopt is the database null, which differs from the empty text.
using Value = std::optional<std::string>;

}  // namespace varnolt::db
