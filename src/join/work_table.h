#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "db/odbc_connection.h"

namespace varnolt::join {

// The server table a result is written into before it has its name, so that a table
// appears under the result's name only complete. Its name is the program's own: a fixed
// prefix, the millisecond its run began and a random part, 30 bytes in all, which no
// user table is likely to bear and every Oracle accepts.
class WorkTable {
 public:
  using Clock = std::chrono::system_clock;

  WorkTable(db::OdbcConnection& server, Clock::time_point runStart);
  // Drops the table unless it was put in place. A table that cannot be dropped (the
  // server is gone) is left for the next run to sweep away.
  ~WorkTable();
  WorkTable(const WorkTable&) = delete;
  WorkTable& operator=(const WorkTable&) = delete;

  const std::string& name() const { return name_; }

  // Creates the table with the result's columns, every one VARCHAR(2000).
  void create(const std::vector<std::string>& columns);
  // Has make create the table under name(), as the in-server join does.
  template <class Make>
  void createWith(Make make) {
    make(name_);
    created_ = true;
  }
  // Gives the table the result's name; from then on it is the user's table.
  void putInPlace(const std::string& resultName);

  // Whether a table name is one this program gives its work tables, and if so when its
  // run began, in milliseconds since 1970.
  static bool IsWorkTableName(const std::string& name, long long* runStartMilliseconds = nullptr);

 private:
  db::OdbcConnection& server_;
  std::string name_;
  bool created_ = false;
};

// Drops the work tables of runs begun before runStart: runs whose server went away before
// they could drop them. No other table is touched, and one that cannot be dropped is
// left for a later run. Never throws.
void DropLeftoverWorkTables(db::OdbcConnection& server, WorkTable::Clock::time_point runStart) noexcept;

}  // namespace varnolt::join
