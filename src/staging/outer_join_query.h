#pragma once

#include <string>

namespace varnolt::staging {

// The full outer join of two staging tables on one field each, as the union of a left
// join and the unmatched rows of a right join:
// SELECT * FROM A LEFT JOIN B ON A.a=B.b UNION SELECT * FROM A RIGHT JOIN B ON A.a= B.b WHERE A.a Is Null
// Plain names stand bare; any other name (a blank, a quote, a reserved word) in backticks.
std::string BuildOuterJoinQuery(const std::string& tableA, const std::string& fieldA, const std::string& tableB,
                                const std::string& fieldB);

}  // namespace varnolt::staging
