#include "join/leftovers.h"

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "join/work_table.h"
#include "oracle/catalogue.h"
#include "oracle/catalogue_statements.h"
#include "oracle/dialect.h"
#include "oracle/identifier.h"

namespace varnolt::join {
namespace {

constexpr std::chrono::milliseconds kMinimumAge = std::chrono::seconds(5);

bool Contains(const std::vector<std::string>& names, const std::string& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

// Fails at once when a live run holds the table.
std::string SweepLockStatement(const std::string& work) {
  return "LOCK TABLE " + oracle::QuoteOracleName(work) + " IN EXCLUSIVE MODE NOWAIT";
}

// A work table goes for good; a set-aside table holds a user's old rows, which Oracle
// then keeps in its recycle bin.
void DropWorkTable(db::OdbcConnection& server, const std::string& table) {
  server.execute(oracle::DropOwnTable(oracle::DialectOf(server.serverInfo()), table));
}

void DropSetAside(db::OdbcConnection& server, const std::string& table) {
  server.execute(oracle::DropReplacedTable(table));
}

// The result's name in the mark of the work table; empty when it bears none.
std::string ResultOf(db::OdbcConnection& server, const std::string& work) {
  std::string result;
  for (const oracle::TableComment& comment : oracle::TableComments(server)) {
    if (comment.table == work && WorkTable::ResultOfMark(work, comment.comment, &result)) return result;
  }
  return {};
}

// Whether another table bears the work table's mark: the new result has the name.
bool ResultTookThePlace(db::OdbcConnection& server, const std::string& work, const std::string& setAside) {
  std::string result;
  for (const oracle::TableComment& comment : oracle::TableComments(server)) {
    if (comment.table != work && comment.table != setAside && WorkTable::ResultOfMark(work, comment.comment, &result)) {
      return true;
    }
  }
  return false;
}

// Drops a work table whose run is over, putting back first the old table that run had
// set aside. Throws when the table is in use or anything fails: it is then left alone.
void SweepWorkTable(db::OdbcConnection& server, const std::string& work) {
  db::OdbcTransaction transaction(server);
  server.execute(SweepLockStatement(work));
  const std::string setAside = WorkTable::SetAsideName(work);
  if (oracle::TableExists(server, setAside)) {
    const std::string result = ResultOf(server, work);
    if (result.empty()) return;
    if (oracle::TableExists(server, result)) {
      DropSetAside(server, setAside);
    } else {
      server.execute(oracle::RenameOwnTable(setAside, result));
    }
  }
  DropWorkTable(server, work);
  transaction.commit();
}

}  // namespace

void SweepLeftovers(db::OdbcConnection& server) noexcept {
  try {
    const long long now = WorkTable::MillisecondsOf(WorkTable::Clock::now());
    for (const std::string& table : oracle::TableNames(server)) {
      long long made = 0;
      if (!WorkTable::IsWorkTableName(table, &made) || now - made < kMinimumAge.count()) continue;
      try {
        SweepWorkTable(server, table);
      } catch (...) {
        // In use by a live run, or not ours to drop after all: left for a later sweep.
      }
    }
    const std::vector<std::string> tables = oracle::TableNames(server);
    for (const std::string& table : tables) {
      std::string work;
      if (!WorkTable::IsSetAsideName(table, &work) || Contains(tables, work)) continue;
      try {
        if (ResultTookThePlace(server, work, table)) DropSetAside(server, table);
      } catch (...) {
        // Left for a later sweep.
      }
    }
  } catch (...) {
    // Without the catalogue there is nothing to sweep this time.
  }
}

void ListSweep(db::StatementList& list, oracle::Dialect dialect) {
  list.server(oracle::OwnTableNamesQuery(), "the sweep of what ended runs left");
  const std::string work = WorkTable::ListedLeftover();
  const std::string setAside = WorkTable::SetAsideName(work);
  const std::string each = "for each work table of an ended run (most runs find none)";
  list.server(SweepLockStatement(work), each);
  const oracle::BoundStatement setAsideExists = oracle::OwnTableQuery(setAside);
  list.server(setAsideExists.text, each + ", " + db::Binding(setAsideExists.parameters));
  const std::string withOld = "for such a work table whose run had set an old table aside";
  list.server(oracle::TableCommentsQuery(), withOld);
  const std::string result = "<the result its comment names>";
  const oracle::BoundStatement resultExists = oracle::OwnTableQuery(result);
  list.server(resultExists.text, withOld + ", " + db::Binding(resultExists.parameters));
  list.server(oracle::DropReplacedTable(setAside), withOld + ", when the result has its name");
  list.server(oracle::RenameOwnTable(setAside, result), withOld + ", when the name is free");
  list.server(oracle::DropOwnTable(dialect, work), each);
  list.server(oracle::OwnTableNamesQuery(), "the sweep of set-aside tables whose work table is gone");
  const std::string eachOld = "for each such table (most runs find none)";
  list.server(oracle::TableCommentsQuery(), eachOld);
  list.server(oracle::DropReplacedTable(setAside), eachOld + ", when its result took its place");
}

}  // namespace varnolt::join
