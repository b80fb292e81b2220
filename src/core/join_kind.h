#pragma once

#include <optional>
#include <string_view>

namespace varnolt::core {

// Which rows a join keeps: a full join the pairs whose keys match and the unmatched rows
// of both tables, a left join the pairs and those of A, a right join the pairs and
// those of B, an inner join the pairs alone. The anti joins keep only the rows of A (of
// B) that match no row of the other table, with that table's columns alone.
enum class JoinKind { Full, Left, Right, Inner, AOnly, BOnly };

bool KeepsUnmatchedA(JoinKind kind);
bool KeepsUnmatchedB(JoinKind kind);
// Whether the pairs of matching rows are kept (every kind but the anti joins).
bool KeepsMatched(JoinKind kind);
// Whether the result has table A's (B's) columns.
bool HasColumnsOfA(JoinKind kind);
bool HasColumnsOfB(JoinKind kind);

// "full", "left", "right", "inner", "a-only", "b-only".
std::string_view JoinKindName(JoinKind kind);

// The kind of that name (as JoinKindName spells it); nothing for any other text.
std::optional<JoinKind> JoinKindNamed(std::string_view name);

// The words of a kind that keeps the pairs, in a SELECT, the same for every database:
// "FULL OUTER JOIN", "LEFT OUTER JOIN", "RIGHT OUTER JOIN", "INNER JOIN". The anti
// joins have none (they are written with NOT EXISTS): std::logic_error.
std::string_view JoinWords(JoinKind kind);

}  // namespace varnolt::core
