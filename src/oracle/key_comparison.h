#pragma once

#include <string>

#include "core/join_options.h"
#include "oracle/dialect.h"

namespace varnolt::oracle {

// The SQL that makes the loose text of a key (a text expression) as core::LooseKey does:
// spaces and tabs at both ends trimmed, leading zeros taken off (zeros only leave "0"),
// letters upper case by the server's UPPER; the same SQL on either server. The
// expression itself when nothing is loose.
std::string LooseKeyExpression(const std::string& expression, const core::KeyMatching& matching);

// x = y; when nulls match, its null-safe form: IS NOT DISTINCT FROM on the stand-in,
// DECODE on Oracle (which treats two nulls as equal there).
std::string KeysEqual(Dialect dialect, const std::string& x, const std::string& y, bool nullsMatch);

}  // namespace varnolt::oracle
