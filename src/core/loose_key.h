#pragma once

#include <string>
#include <string_view>

#include "core/join_options.h"

namespace varnolt::core {

// The text a key compares as under loose matching: spaces and tabs at both ends taken
// off, then leading zeros (a key of zeros only becomes "0"), then every letter upper
// case. The server's statements make the same text (oracle::LooseKeyExpression), so that
// both paths match the same keys.
std::string LooseKey(std::string_view key, const KeyMatching& matching);

// The loose options as a number for a statement to pass on (1 case, 2 blanks, 4 zeros),
// and back.
int LooseKeyFlags(const KeyMatching& matching);
KeyMatching LooseKeyMatching(int flags);

}  // namespace varnolt::core
