#pragma once

#include <string>
#include <vector>

#include "core/join_kind.h"

namespace varnolt::staging {

// The join of two staging tables on key fields paired by position: rows match when every
// pair is equal, so a row with any null key matches nothing, and each whole row comes
// out once. The full join (core::JoinKind), which keeps the unmatched rows of both sides, is the
// union of a left join and the unmatched rows of a right join:
// SELECT * FROM A LEFT JOIN B ON A.a=B.b UNION SELECT * FROM A RIGHT JOIN B ON A.a= B.b WHERE A.a Is Null
// Any other kind is one SELECT DISTINCT * of its join (core::JoinWords). Further key pairs join
// each ON with AND. Plain names stand bare; any other name (a blank, a quote, a reserved
// word) in backticks. In tables that keep their types, sameKindPairs says for each pair
// whether its keys hold one kind of value (db::SameKindPairs); a pair of two kinds (a
// number and a text) compares its keys' text forms.
std::string BuildOuterJoinQuery(const std::string& tableA, const std::vector<std::string>& fieldsA,
                                const std::string& tableB, const std::vector<std::string>& fieldsB,
                                core::JoinKind kind = core::JoinKind::Full, const std::vector<bool>& sameKindPairs = {});

}  // namespace varnolt::staging
