#pragma once

#include <string>

#include "core/join_options.h"
#include "oracle/dialect.h"
#include "plan/join_plan.h"

namespace varnolt::oracle {

// Whether a key of the pair `condition`, made from `column`, is Oracle's national text
// (NCHAR, NVARCHAR2): one compared as stored. Beside it in a CASE, DECODE or the like a
// literal of the database's character set fails the statement (ORA-12704), so each
// literal there takes the key's.
bool NationalKey(const plan::KeyCondition& condition, const plan::PlanColumn& column);

// The SQL that makes the loose text of a key as core::LooseKey does: spaces and tabs at
// both ends trimmed, leading zeros taken off (zeros only leave "0"), letters upper case by
// the server's UPPER; the key written once. The expression itself when nothing is loose;
// national says whether its literals are national text.
std::string LooseKeyExpression(Dialect dialect, const std::string& key, const core::KeyMatching& matching,
                               bool national);

// x = y of a key pair (x made from columnX, y from columnY); when its nulls match, a
// null-safe form that is still an equality of one expression of each side, which a hash
// join can use. On Oracle NVL2(x, 1, 0) = NVL2(y, 1, 0) AND NVL(x, s) = NVL(y, s), s a value
// of the key's type: both null, or both not null and equal. On the stand-in, keys compared
// as text go as ARRAY[x] = ARRAY[y] of texts, whose elements compare so too and which,
// unlike IS NOT DISTINCT FROM, a FULL JOIN can hash; keys of another kind as IS NOT
// DISTINCT FROM, which the stand-in's FULL JOIN refuses.
std::string KeysEqual(Dialect dialect, const plan::KeyCondition& condition, const std::string& x,
                      const plan::PlanColumn& columnX, const std::string& y, const plan::PlanColumn& columnY);

}  // namespace varnolt::oracle
