#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cli/options.h"
#include "core/login.h"
#include "join/bound_join.h"

namespace varnolt::cli {

// Checks the tables and fields against the server's catalogue before anything is copied,
// so that a misspelt name is reported as such and not as a failed step: the server must
// answer, both tables must exist (a table of another schema among those the login may
// read) and hold their join fields (names compared exactly, as the server spells them),
// and a result's name and column names must be ones the server keeps as given. Table B
// is looked up with the definition's second login when it has one. Throws CommandFailure.
struct CheckedTables {
  std::vector<std::string> tables;  // the table names of login's schema
  // Where the first join field of each side stands among the result's columns; none
  // for a side whose key the result leaves out.
  std::optional<std::size_t> keyColumnA, keyColumnB;
  // The join bound to the tables as they were read for these checks.
  std::shared_ptr<const join::BoundJoin> bound;
};
CheckedTables CheckTablesAndFields(const core::Login& login, const CommandOptions& options);

// Refuses to go on when a table named `result` exists and --overwrite was not given.
void CheckResultMayBeWritten(const std::vector<std::string>& tables, const CommandOptions& options);

// Checks that the staging file is a database this run can write, or can be created
// where it is to be.
void CheckStagingFile(const std::string& path);

}  // namespace varnolt::cli
