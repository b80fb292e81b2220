#pragma once

#include <string>
#include <vector>

#include "core/login.h"
#include "db/odbc_connection.h"
#include "db/value.h"

namespace varnolt::test {

// The login of the stand-in server that the test script started (from the environment).
core::Login StandinLogin();

// The login of a second stand-in server (another database, another account), started on
// first use: its service identifier is the folder of its socket.
core::Login SecondStandinLogin();

// A fresh connection to the stand-in server.
db::OdbcConnection StandinConnection();

// A table name no other test uses, with the given stem.
std::string UniqueName(const std::string& stem);

// Every row of a query, each value as text or null, sorted so that results can be
// compared without regard to row order.
std::vector<std::vector<db::Value>> SortedRows(db::Recordset& rows);

// Stops the stand-in server at once, as a crash would, and starts it again on the same
// port and data. The test script names its control functions in VARNOLT_STANDIN_CONTROL.
void PauseStandin();
void ResumeStandin();

// Drops the named server table (of the schema owner, or the login's own when empty) when
// it goes out of scope.
class DroppedAtEnd {
 public:
  explicit DroppedAtEnd(std::string table, std::string owner = {})
      : table_(std::move(table)), owner_(std::move(owner)) {}
  ~DroppedAtEnd();
  DroppedAtEnd(const DroppedAtEnd&) = delete;
  DroppedAtEnd& operator=(const DroppedAtEnd&) = delete;

 private:
  std::string table_;
  std::string owner_;
};

}  // namespace varnolt::test
