#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/join_kind.h"
#include "core/join_options.h"
#include "core/login.h"
#include "db/value_mode.h"

namespace varnolt::join {

// The kind lives below the engine, so that the staging query spells it from the same enum.
using core::JoinKind;
using core::JoinKindName;
using core::JoinKindNamed;
using core::KeepsUnmatchedA;
using core::KeepsUnmatchedB;

// One side of a join: a server table and the fields it is joined by, spelled as the
// catalogue gives them. The n-th field of one side pairs with the n-th of the other.
struct JoinSide {
  std::string table;
  std::vector<std::string> fields;
  // The schema that holds the table; empty for the login's own.
  std::string owner = {};

  bool operator==(const JoinSide&) const = default;
};

// The side's table as a message names it: TABLE, or OWNER.TABLE of another schema.
std::string TableText(const JoinSide& side);

// What a join is to be, as a front end fills it from its user's choices: the command
// line from its options, the window from its page. The defaults are the full join of
// two tables of one login, every column as text, through the staging file.
struct JoinDefinition {
  JoinSide a = {};
  JoinSide b = {};
  JoinKind kind = JoinKind::Full;
  // What the result holds besides the rows of the kind, and how keys compare.
  core::JoinOptions options = {};
  // Typed: each result column keeps the type of the column it comes from, its values
  // travelling typed; text: every column is text (of 2,000 characters) and every value its
  // text form. Keys of one kind compare as values of that kind, keys of two kinds by
  // their text forms.
  db::ValueMode values = db::ValueMode::Text;
  // The server joins the tables into the result itself, copying nothing to staging.
  bool inServer = false;
  // The login that reads table B when it is not login A's (another database or account).
  // Only the staging path can join such a table; the result is written with login A.
  std::optional<core::Login> loginB = {};

  bool operator==(const JoinDefinition&) const = default;
};

// What a definition is used for: a run that writes its result, or a count of what it would
// give (the preview, the window's live count).
enum class DefinitionUse { Run, Count };

// The combinations of a definition that cannot be done, in the order they are looked for.
enum class RefusedCombination {
  InServerCount,        // a count writes nothing, in the server or elsewhere
  SecondLoginInServer,  // the server reads both tables with one login
  SecondLoginCount,     // the server counts only tables it reads with one login
  TypesAcrossServers,   // typed results need both tables on one kind of server
  CompareWithKind,      // a comparison pairs every row of both tables: it has no join kind
  CompareMergingKeys,   // a comparison merges its keys already
};

// The first combination of the definition that cannot be done for that use; nothing when it
// can. oneKindOfServer: whether table B's server is of the kind of table A's, once a
// front end knows.
std::optional<RefusedCombination> RefusedCombinationOf(const JoinDefinition& definition, DefinitionUse use, bool oneKindOfServer = true);

// The reason, as the engine gives it in a refusal.
std::string RefusalReason(RefusedCombination refused);

}  // namespace varnolt::join
