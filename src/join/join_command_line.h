#pragma once

#include <string>
#include <vector>

#include "core/login.h"
#include "join/join_definition.h"

namespace varnolt::join {

// A join as varnolt-join is told to run it: the definition a front end filled, the logins
// it reads with, and what to call the result.
struct JoinCommandLine {
  // Only the service identifier and user of each login are written: a password never is.
  // varnolt-join takes it from the secret store, where the window keeps it for each login.
  core::Login login;
  // Table B's login, where it is another, is the definition's second login.
  JoinDefinition definition;
  // Added to a column name that is taken.
  std::string suffix = "1";
  // The new table; empty: left for whoever runs the command to fill in.
  std::string result;
  // Replace a table of the result's name.
  bool overwrite = false;

  bool operator==(const JoinCommandLine&) const = default;
};

// Its arguments, without the program's name: the login, each table with its key fields,
// the join's options as the option table spells them, in the order --help tells them, then
// table B's login, the suffix where it is not the default and the result, last, its value
// empty when none is given. A value is written as the argument after its option, or after
// "=" where the value itself begins as an option does.
std::vector<std::string> CommandArguments(const JoinCommandLine& command);

}  // namespace varnolt::join
