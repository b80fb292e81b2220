#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "core/login.h"
#include "db/odbc_connection.h"
#include "db/statement_list.h"
#include "oracle/dialect.h"

namespace varnolt::join {

// The server table a result is written into before it has its name, so that a table
// appears under the result's name only complete.
//
// Its name is the program's own: a fixed prefix, the millisecond it was made and a
// random part, 30 bytes in all, which no user table is likely to bear and every Oracle
// accepts. Its comment names the result it is for, so that a later run can tell where a
// table set aside for it belongs (see leftovers.h).
//
// While it lives, a guard session of its own holds a lock on the table that leaves
// inserts free but makes a sweeper's lock test fail: that lock is how another run knows
// this one is not over. The kernel or the server ends the session, and so the lock,
// when the process dies.
class WorkTable {
 public:
  using Clock = std::chrono::system_clock;

  // server: the run's connection, which makes, fills and renames the table. login: for the
  // guard session. resultName: the name the table is to take.
  WorkTable(db::OdbcConnection& server, core::Login login, std::string resultName);
  // Drops the table unless it was put in place. A table that cannot be dropped (the
  // server is gone) is left for a later run to sweep away.
  ~WorkTable();
  WorkTable(const WorkTable&) = delete;
  WorkTable& operator=(const WorkTable&) = delete;

  const std::string& name() const { return name_; }

  // Both ways of creating the table first check the result's name and column names
  // (CheckResultNames): a result the server would not keep under its names is refused
  // before any table is made.
  //
  // Creates the table with the result's columns, every one a text of up to 2,000
  // characters (OracleCreateStatement), or each of the server type given for it.
  void create(const std::vector<std::string>& columns, const std::vector<db::TypedColumn>& types = {});
  // The statement create sends on a server of that dialect for a table named `name`.
  static std::string CreateStatement(oracle::Dialect dialect, const std::string& name,
                                     const std::vector<std::string>& columns,
                                     const std::vector<db::TypedColumn>& types = {});
  // Has make create the table under name() with those columns, as the in-server join does.
  template <class Make>
  void createWith(const std::vector<std::string>& columns, Make make) {
    checkNames(columns);
    make(name_);
    created_ = true;
    markAndGuard();
  }

  // Putting the table in place, in this order, with nothing else in between: at no
  // moment are an old table's rows only in a table that a later run would drop.
  //
  // Checks that the table holds exactly `rows` rows.
  void checkWhole(long long rows);
  // Renames the result's old table to this table's set-aside name.
  void setOldAside();
  // Gives this table the result's name; from then on it is the user's table. On failure
  // the old table, when set aside, is put back under its name.
  void takeName();
  // Drops the set-aside table (on Oracle into its recycle bin, where the user can get it
  // back) and takes the mark off the new one. What fails here is left for a later run's
  // sweep: the result stands complete under its name already.
  void dropOld() noexcept;

  // Whether a name is one this program gives its work tables, and if so the millisecond
  // since 1970 it was made.
  static bool IsWorkTableName(const std::string& name, long long* madeMilliseconds = nullptr);
  // The milliseconds since 1970 of a moment, as a work table's name holds them.
  static long long MillisecondsOf(Clock::time_point time);
  // The name the result's old table bears while it is set aside for this work table.
  static std::string SetAsideName(const std::string& workTableName);
  // Whether a name is a set-aside name, and if so the work table's name it belongs to.
  static bool IsSetAsideName(const std::string& name, std::string* workTableName = nullptr);
  // A work table's name as a listing of a run's statements shows it: its time and random
  // part are known only once the run makes it.
  static std::string ListedName();
  // One that an ended run left, as a listing shows it.
  static std::string ListedLeftover();
  // The statements that create (create, or createWith sending that statement) a work table
  // named `work` for `resultName` on a server of that dialect, in order.
  static void ListCreation(db::StatementList& list, oracle::Dialect dialect, const std::string& work,
                           const std::string& resultName, const std::string& create);
  // The statements that put it in place, in order: checkWhole, setOldAside when it
  // replaces a table, takeName, dropOld.
  static void ListPlacing(db::StatementList& list, const std::string& work, const std::string& resultName,
                          bool replaces);

  // The comment that names the result a work table is for, and the name read back from it.
  static std::string MarkFor(const std::string& workTableName, const std::string& resultName);
  static bool ResultOfMark(const std::string& workTableName, const std::string& mark, std::string* resultName);

 private:
  void checkNames(const std::vector<std::string>& columns);
  void markAndGuard();
  void releaseGuard() noexcept;

  db::OdbcConnection& server_;
  core::Login login_;
  std::string resultName_;
  std::string name_;
  db::OdbcConnection guard_;
  bool created_ = false;
  bool setAside_ = false;
};

// Test seam: the steps of putting a result in place, each told to the hook (when one is
// set) right before it happens, so that a test can end the process there.
enum class PlacementStep {
  SetAsideOld,  // the old table renamed to the set-aside name
  RenameWork,   // the work table renamed to the result's name
  DropOld,      // the set-aside table dropped
  ClearMark,    // the work table's comment taken off the new table
};
using PlacementHook = void (*)(PlacementStep);
void SetPlacementHook(PlacementHook hook);

}  // namespace varnolt::join
