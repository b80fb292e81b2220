#pragma once

#include <string>
#include <string_view>

namespace varnolt::core {

// Lower-cases UTF-8 text, non-ASCII letters included, so names that differ only in
// case compare equal.
std::string ToLower(std::string_view text);

// Upper-cases UTF-8 text letter by letter, as a server's UPPER does in a UTF-8 locale.
std::string ToUpper(std::string_view text);

}  // namespace varnolt::core
