#include "join/leftovers.h"

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "join/work_table.h"
#include "oracle/catalogue.h"
#include "oracle/dialect.h"
#include "oracle/identifier.h"

namespace varnolt::join {
namespace {

constexpr std::chrono::milliseconds kMinimumAge = std::chrono::seconds(5);

bool Contains(const std::vector<std::string>& names, const std::string& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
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
  server.execute("LOCK TABLE " + oracle::QuoteOracleName(work) + " IN EXCLUSIVE MODE NOWAIT");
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

}  // namespace varnolt::join
