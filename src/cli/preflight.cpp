#include "cli/preflight.h"

#include <algorithm>

#include "cli/command_failure.h"
#include "cli/join_sides.h"
#include "db/sqlite_connection.h"
#include "oracle/catalogue.h"
#include "oracle/oracle_connection.h"
#include "oracle/schema_table.h"
#include "staging/staging_lock.h"

namespace varnolt::cli {
namespace {

bool Contains(const std::vector<std::string>& names, const std::string& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

void CheckFields(db::OdbcConnection& server, const join::JoinSide& side, const std::string& written) {
  std::vector<std::string> columns;
  try {
    columns = side.owner.empty() ? oracle::TableColumnNames(server, side.table)
                                  : oracle::ReadableColumnNames(server, {side.owner, side.table});
  } catch (const std::exception& failure) {
    throw CommandFailure(kExitFailed, "cannot read the fields of " + written + ": " + failure.what());
  }
  for (const std::string& field : side.fields)
    if (!Contains(columns, field)) throw CommandFailure(kExitFailed, "the table " + written + " has no field " + field);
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

void CheckSide(db::OdbcConnection& server, const core::Login& login, const std::vector<std::string>& tables,
               const join::JoinSide& side, const std::string& written) {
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
  CheckFields(server, side, written);
}

}  // namespace

std::vector<std::string> CheckTablesAndFields(const core::Login& login, const std::optional<core::Login>& loginB,
                                              const CommandOptions& options) {
  db::OdbcConnection server;
  const std::vector<std::string> tables = OpenAndList(login, server);
  CheckSide(server, login, tables, SideA(options), options.tableA);
  if (loginB) {
    db::OdbcConnection serverB;
    const std::vector<std::string> tablesB = OpenAndList(*loginB, serverB);
    CheckSide(serverB, *loginB, tablesB, SideB(options), options.tableB);
  } else {
    CheckSide(server, login, tables, SideB(options), options.tableB);
  }
  return tables;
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
