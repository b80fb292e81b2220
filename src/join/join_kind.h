#pragma once

#include <optional>
#include <string_view>

namespace varnolt::join {

// Which rows a join keeps besides the pairs whose keys match: a full join keeps the
// unmatched rows of both tables, a left join those of A, a right join those of B, an
// inner join none.
enum class JoinKind { Full, Left, Right, Inner };

bool KeepsUnmatchedA(JoinKind kind);
bool KeepsUnmatchedB(JoinKind kind);

// "full", "left", "right", "inner".
std::string_view JoinKindName(JoinKind kind);

// The kind of that name (as JoinKindName spells it); nothing for any other text.
std::optional<JoinKind> JoinKindNamed(std::string_view name);

}  // namespace varnolt::join
