/*
 * Builds the two join sides from the written table names and key fields, splitting OWNER.TABLE
 * into its owner and table.
 */
#include "cli/join_sides.h"

#include "cli/command_failure.h"
#include "oracle/schema_table.h"

namespace varnolt::cli {
namespace {

// A name that cannot be read becomes a usage failure (kExitUsage) rather than a side with no
// table.
join::JoinSide Side(const std::string& written, const std::vector<std::string>& fields) {
  const std::optional<oracle::SchemaTable> table = oracle::ParseTableName(written);
  // The command line was checked when it was read.
  if (!table) throw CommandFailure(kExitUsage, "not a table name: " + written);
  return {table->table, fields, table->owner};
}

}  // namespace

join::JoinSide SideA(const CommandOptions& options) { return Side(options.tableA, options.fieldsA); }

join::JoinSide SideB(const CommandOptions& options) { return Side(options.tableB, options.fieldsB); }

}  // namespace varnolt::cli
