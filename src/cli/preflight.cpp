#include "cli/preflight.h"

#include <algorithm>

#include "cli/command_failure.h"
#include "core/refusal.h"
#include "core/result_plan.h"
#include "db/db_error.h"
#include "db/sqlite_connection.h"
#include "join/result_columns.h"
#include "join/result_names.h"
#include "oracle/catalogue.h"
#include "oracle/dialect.h"
#include "oracle/oracle_connection.h"
#include "oracle/schema_table.h"
#include "oracle/table_columns.h"
#include "staging/staging_lock.h"

namespace varnolt::cli {
namespace {

bool Contains(const std::vector<std::string>& names, const std::string& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

oracle::TableUse UseOf(const CommandOptions& options) {
  if (options.preview) return oracle::TableUse::Count;
  return options.definition.inServer ? oracle::TableUse::InServerRun : oracle::TableUse::StagingRun;
}

// The table's columns with their types, read once, which hold every key field of the side.
std::vector<oracle::TableColumn> CheckFields(db::OdbcConnection& server, const join::JoinSide& side,
                                            const std::string& written) {
  std::vector<oracle::TableColumn> columns;
  try {
    columns = oracle::ReadTableColumns(server, side.owner, side.table);
  } catch (const std::exception& failure) {
    throw CommandFailure(kExitFailed, "cannot read the fields of " + written + ": " + failure.what());
  }
  for (const std::string& field : side.fields)
    if (!Contains(oracle::NamesOf(columns), field))
      throw CommandFailure(kExitFailed, "the table " + written + " has no field " + field);
  return columns;
}

// The login's table names; one session for every check of a login, since each new one
// is another login at the server.
std::vector<std::string> OpenAndList(const core::Login& login, db::OdbcConnection& server) {
  try {
    server = oracle::OpenOracle(login);
    return oracle::TableNames(server);
  } catch (const std::exception& failure) {
    throw CommandFailure(kExitFailed, "cannot read the tables of " + login.user + " on " + login.serviceId + ": " +
                                          failure.what());
  }
}

// The side's table exists for the login and holds its key fields and chosen columns;
// returns its columns.
std::vector<oracle::TableColumn> CheckSide(db::OdbcConnection& server, const core::Login& login,
                                   const std::vector<std::string>& tables, const join::JoinSide& side,
                                   const std::string& written, const std::vector<std::string>& chosen,
                                   const CommandOptions& options) {
  if (side.owner.empty()) {
    if (!Contains(tables, side.table))
      throw CommandFailure(kExitFailed, "the schema of " + login.user + " has no table " + side.table);
  } else {
    bool readable = false;
    try {
      readable = oracle::ReadableTableExists(server, {side.owner, side.table});
    } catch (const std::exception& failure) {
      throw CommandFailure(kExitFailed, "cannot read the tables " + login.user + " may read: " + failure.what());
    }
    if (!readable) throw CommandFailure(kExitFailed, login.user + " may read no table " + written);
  }
  std::vector<oracle::TableColumn> columns = CheckFields(server, side, written);
  for (const std::string& name : chosen)
    if (!Contains(oracle::NamesOf(columns), name))
      throw CommandFailure(kExitFailed, "the table " + written + " has no column " + name);
  try {
    oracle::RefuseColumnsTheRunCannotCarry(columns, side.table, options.definition.values, UseOf(options));
  } catch (const core::Refusal& refused) {
    throw CommandFailure(kExitFailed, refused.what());
  }
  return columns;
}

// The result's name and its column names as the join will make them.
void CheckResultNames(db::OdbcConnection& server, const CommandOptions& options, std::vector<std::string> columns) {
  try {
    join::CheckResultNames(server, options.result, join::ResultColumnNames(columns, [&] { return options.suffix; }));
  } catch (const std::exception& refused) {
    throw CommandFailure(kExitFailed, "cannot write " + options.result + ": " + refused.what());
  }
}

}  // namespace

CheckedTables CheckTablesAndFields(const core::Login& login, const CommandOptions& options) {
  const join::JoinDefinition& definition = options.definition;
  db::OdbcConnection server;
  CheckedTables checked;
  checked.tables = OpenAndList(login, server);
  const std::vector<oracle::TableColumn> tableA =
      CheckSide(server, login, checked.tables, definition.a, options.tableA, definition.options.columnsA, options);
  std::vector<oracle::TableColumn> tableB;
  oracle::Dialect dialectB = oracle::DialectOf(server.serverInfo());
  if (definition.loginB) {
    db::OdbcConnection serverB;
    const std::vector<std::string> tablesB = OpenAndList(*definition.loginB, serverB);
    tableB = CheckSide(serverB, *definition.loginB, tablesB, definition.b, options.tableB, definition.options.columnsB, options);
    dialectB = oracle::DialectOf(serverB.serverInfo());
    const bool oneKind = oracle::DialectOf(server.serverInfo()) == dialectB;
    if (join::RefusedCombinationOf(definition, join::DefinitionUse::Run, oneKind) == join::RefusedCombination::TypesAcrossServers)
      throw CommandFailure(kExitFailed, "--keep-types needs both tables on one kind of server: the types of " +
                                            options.tableB + " are not those of the server the result goes to");
  } else {
    tableB = CheckSide(server, login, checked.tables, definition.b, options.tableB, definition.options.columnsB, options);
  }
  // Bound here, from the columns read once, and handed to the run, which reads them no more.
  try {
    checked.bound = std::make_shared<const join::BoundJoin>(
        join::BindTables(definition, tableA, tableB, oracle::DialectOf(server.serverInfo()), dialectB, UseOf(options)));
  } catch (const core::Refusal& refused) {
    throw CommandFailure(kExitFailed, refused.what());
  }
  const std::vector<core::PlannedColumn>& plan = checked.bound->plan.columns;
  const std::vector<std::string> columnsA = oracle::NamesOf(tableA), columnsB = oracle::NamesOf(tableB);
  // A rejected row is named by its first key field of each side.
  for (std::size_t i = 0; i < plan.size(); ++i) {
    const core::PlannedColumn& column = plan[i];
    const bool keyA = (column.from == core::PlannedColumn::From::A && columnsA.at(column.index) == definition.a.fields.front()) ||
                      (column.from == core::PlannedColumn::From::MergedKey && column.index == 0);
    const bool keyB = column.from == core::PlannedColumn::From::B && columnsB.at(column.index) == definition.b.fields.front();
    if (keyA && !checked.keyColumnA) checked.keyColumnA = i;
    if (keyB && !checked.keyColumnB) checked.keyColumnB = i;
  }
  if (!options.preview) CheckResultNames(server, options, core::PlannedNames(plan));
  return checked;
}

void CheckResultMayBeWritten(const std::vector<std::string>& tables, const CommandOptions& options) {
  if (!options.overwrite && Contains(tables, options.result))
    throw CommandFailure(kExitRefused, "a table named " + options.result +
                                           " exists already; give --overwrite to replace it. Nothing was written.");
}

void CheckStagingFile(const std::string& path) {
  try {
    // Another run's file is left alone: its lock says so before the file is touched.
    { const staging::StagingLock lock(path); }
    staging::MakeStagingFilePrivate(path);
    db::SqliteConnection staging;
    staging.open(path, db::SqliteConnection::OpenMode::ReadWriteExisting);
    // Opening reads nothing, and opens a file it may not write read-only: taking the
    // write lock finds out whether it is a database that this run can change.
    staging.execute("BEGIN IMMEDIATE");
    staging.execute("ROLLBACK");
  } catch (const staging::StagingInUse& inUse) {
    throw CommandFailure(kExitFailed, inUse.what());
  } catch (const std::exception& failure) {
    throw CommandFailure(kExitFailed, "the staging file " + path + " cannot be opened: " + failure.what());
  }
}

}  // namespace varnolt::cli
