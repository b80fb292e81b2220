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

// x = y; when nulls match, its null-safe form: DECODE on Oracle, which treats two nulls
// as equal. On the stand-in, keys compared as text go as ARRAY[x] = ARRAY[y] of texts,
// whose elements compare so too and which, unlike IS NOT DISTINCT FROM, a FULL JOIN can
// hash; keys of another kind as IS NOT DISTINCT FROM, which the stand-in's FULL JOIN refuses.
std::string KeysEqual(Dialect dialect, const std::string& x, const std::string& y, bool nullsMatch, bool asText);

}  // namespace varnolt::oracle
