#pragma once

#include <functional>
#include <memory>
#include <string>

#include "core/login.h"
#include "join/bound_join.h"
#include "join/join_definition.h"

namespace varnolt::join {

// Everything one join run needs: what the join is, the login that writes its result,
// plain values, and the questions the run puts to its front end at the moment it needs
// the answer.
struct JoinRequest : JoinDefinition {
  core::Login login;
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
  // The join as a front end bound it when it read the tables to check them before the
  // run, which then reads them no more; none: the run binds them itself.
  std::shared_ptr<const BoundJoin> bound = {};
};

}  // namespace varnolt::join
