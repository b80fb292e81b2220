#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/login.h"
#include "db/value_mode.h"
#include "core/join_kind.h"
#include "core/join_options.h"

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
};

// Everything one join run needs: plain values, and the questions the run puts to its
// front end at the moment it needs the answer.
struct JoinRequest {
  core::Login login;
  JoinSide a;
  JoinSide b;
  JoinKind kind = JoinKind::Full;
  // What the result holds besides the rows of the kind, and how keys compare.
  core::JoinOptions options;
  // Typed: each result column keeps the type of the column it comes from, its values
  // travelling typed; text: every column is text (of 2,000 characters) and every value its
  // text form. Keys of one kind compare as values of that kind, keys of two kinds by
  // their text forms.
  db::ValueMode values = db::ValueMode::Text;
  // The login that reads table B when it is not login A's (another database or account).
  // Only the staging path can join such a table; the result is written with login A.
  std::optional<core::Login> loginB;
  // The staging file; an empty one is created when it is missing.
  std::string stagingPath;
  // The new table's name, asked once the join has run; the empty text ends the run
  // quietly, as a cancelled prompt does.
  std::function<std::string()> resultName;
  // The text added to a duplicate column name, asked afresh at every duplicate.
  std::function<std::string()> suffix;
  // Whether a table of that name is known to exist already.
  std::function<bool(const std::string& name)> resultExists;
  // Asked only when resultExists said so: true replaces the table, false leaves it and
  // writes nothing to the server.
  std::function<bool(const std::string& name)> mayReplace;
};

}  // namespace varnolt::join
