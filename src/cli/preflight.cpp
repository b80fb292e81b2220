#include "cli/preflight.h"

#include <algorithm>

#include "cli/command_failure.h"
#include "db/sqlite_connection.h"
#include "join/result_columns.h"
#include "join/result_names.h"
#include "oracle/catalogue.h"
#include "oracle/column_types.h"
#include "oracle/oracle_connection.h"
#include "staging/staging_lock.h"

namespace varnolt::cli {
namespace {

bool Contains(const std::vector<std::string>& names, const std::string& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

// The table's columns, which hold the field.
std::vector<std::string> CheckField(db::OdbcConnection& server, const std::string& table, const std::string& field) {
  std::vector<std::string> columns;
  try {
    columns = oracle::TableColumnNames(server, table);
  } catch (const std::exception& failure) {
    throw CommandFailure(kExitFailed, "cannot read the fields of " + table + ": " + failure.what());
  }
  if (!Contains(columns, field)) throw CommandFailure(kExitFailed, "the table " + table + " has no field " + field);
  return columns;
}

std::size_t PositionOf(const std::vector<std::string>& names, const std::string& name) {
  return static_cast<std::size_t>(std::find(names.begin(), names.end(), name) - names.begin());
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
  // One session for every check: each new one is another login at the server.
  db::OdbcConnection server;
  CheckedTables checked;
  std::vector<std::string>& tables = checked.tables;
  try {
    server = oracle::OpenOracle(login);
    tables = oracle::TableNames(server);
  } catch (const std::exception& failure) {
    throw CommandFailure(kExitFailed, "cannot read the tables of " + login.user + " on " + login.serviceId + ": " +
                                          failure.what());
  }
  for (const std::string* table : {&options.tableA, &options.tableB})
    if (!Contains(tables, *table))
      throw CommandFailure(kExitFailed, "the schema of " + login.user + " has no table " + *table);
  const std::vector<std::string> columnsA = CheckField(server, options.tableA, options.fieldA);
  const std::vector<std::string> columnsB = CheckField(server, options.tableB, options.fieldB);
  checked.keyColumnA = PositionOf(columnsA, options.fieldA);
  checked.keyColumnB = columnsA.size() + PositionOf(columnsB, options.fieldB);
  std::vector<std::string> columns = columnsA;
  columns.insert(columns.end(), columnsB.begin(), columnsB.end());
  if (options.inServer || options.preview) {
    try {
      for (const std::string* table : {&options.tableA, &options.tableB})
        oracle::RefuseColumnsTheServerCannotCarry(server, *table);
    } catch (const db::DbError& refused) {
      throw CommandFailure(kExitFailed, refused.what());
    }
  }
  if (!options.preview) CheckResultNames(server, options, std::move(columns));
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
