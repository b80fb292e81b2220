/*
 * Decides which definitions the engine refuses, words each refusal, and names a side's table for
 * messages. RefusedCombinationOf tests the rules in the enum's order and returns the first that
 * holds, so a definition breaking two rules reports only the earlier one.
 */
#include "join/join_definition.h"

namespace varnolt::join {

std::optional<RefusedCombination> RefusedCombinationOf(const JoinDefinition& definition, DefinitionUse use, bool oneKindOfServer) {
  const bool count = use == DefinitionUse::Count;
  const bool typed = definition.values == db::ValueMode::Typed;
  // Example: a count in the server with a second login yields InServerCount, never
  // SecondLoginInServer or SecondLoginCount.
  if (count && definition.inServer) return RefusedCombination::InServerCount;
  if (definition.loginB && definition.inServer) return RefusedCombination::SecondLoginInServer;
  if (definition.loginB && count) return RefusedCombination::SecondLoginCount;
  // oneKindOfServer defaults to true, so a typed join with a second login passes until a front end
  // passes false.
  if (definition.loginB && typed && !oneKindOfServer) return RefusedCombination::TypesAcrossServers;
  if (definition.options.compare && definition.kind != JoinKind::Full) return RefusedCombination::CompareWithKind;
  if (definition.options.compare && definition.options.mergeKeys) return RefusedCombination::CompareMergingKeys;
  return std::nullopt;
}

// Owner "HR" and table "EMP" give "HR.EMP"; an empty owner gives "EMP".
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
    case RefusedCombination::CompareWithKind:
      return "a comparison takes every row of both tables: it has no join kind";
    case RefusedCombination::CompareMergingKeys:
      return "a comparison merges its keys already";
  }
  // Reached only for a value that is none of the enumerators; such a refusal has empty text.
  return {};
}

}  // namespace varnolt::join
