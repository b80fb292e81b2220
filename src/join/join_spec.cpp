/*
 * Decides which option combinations a join spec refuses, and writes the refusal's reason and a
 * table's name as text for display.
 */
#include "join/join_spec.h"

namespace varnolt::join {

std::optional<RefusedCombination> RefusedCombinationOf(const JoinSpec& spec, SpecUse use, bool oneKindOfServer) {
  const bool count = use == SpecUse::Count;
  const bool typed = spec.values == db::ValueMode::Typed;
  // The checks run in this order and the first one that holds is returned: a count run in the
  // server with table B's own login reports InServerCount, not SecondLoginInServer or
  // SecondLoginCount.
  if (count && spec.inServer) return RefusedCombination::InServerCount;
  if (spec.loginB && spec.inServer) return RefusedCombination::SecondLoginInServer;
  if (spec.loginB && count) return RefusedCombination::SecondLoginCount;
  if (spec.loginB && typed && !oneKindOfServer) return RefusedCombination::TypesAcrossServers;
  return std::nullopt;
}

// Owner "hr" and table "emp" give "hr.emp"; an empty owner gives the table name alone.
std::string TableText(const JoinSide& side) { return side.owner.empty() ? side.table : side.owner + "." + side.table; }

std::string RefusalReason(RefusedCombination refused) {
  switch (refused) {
    case RefusedCombination::InServerCount: return "a count writes nothing, in the server or elsewhere";
    case RefusedCombination::SecondLoginInServer:
      return "the server joins only tables it can read with one login; table B has a login of its own";
    case RefusedCombination::SecondLoginCount:
      return "the server counts only tables it can read with one login; table B has a login of its own";
    case RefusedCombination::TypesAcrossServers:
      return "typed results need both tables on one kind of server; table B is on another";
  }
  // Reached only for a value outside the enum's cases.
  return {};
}

}  // namespace varnolt::join
