#include <sqlite3.h>

#include <cstdint>
#include <string>

#include "check.h"
#include "oracle/identifier.h"
#include "staging/staging_database.h"

namespace {

sqlite3* Parser() {
  static sqlite3* db = [] {
    sqlite3* opened = nullptr;
    sqlite3_open(":memory:", &opened);
    return opened;
  }();
  return db;
}

// Reads the quoted name back through SQLite's own parser, whose quoted identifiers follow
// the same rules for both quote marks: the statement must name exactly two columns, the
// first being the name unchanged, so the quoted text cannot have ended early.
void CheckReadsBack(const std::string& name, const std::string& quoted) {
  const std::string sql = "SELECT 1 AS " + quoted + ", 2 AS tail";
  sqlite3_stmt* statement = nullptr;
  const char* rest = nullptr;
  const int rc = sqlite3_prepare_v2(Parser(), sql.data(), static_cast<int>(sql.size()), &statement, &rest);
  if (name.find('\0') != std::string::npos) {
    // The engine reads a statement only up to a zero byte, which here lies inside the
    // quotes: the cut statement must not run at all.
    FUZZ_CHECK(rc != SQLITE_OK || statement == nullptr);
    sqlite3_finalize(statement);
    return;
  }
  FUZZ_CHECK(rc == SQLITE_OK);
  FUZZ_CHECK(rest == sql.data() + sql.size());
  FUZZ_CHECK(sqlite3_column_count(statement) == 2);
  FUZZ_CHECK(name == sqlite3_column_name(statement, 0));
  FUZZ_CHECK(std::string("tail") == sqlite3_column_name(statement, 1));
  sqlite3_finalize(statement);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string name(reinterpret_cast<const char*>(data), size);
  CheckReadsBack(name, varnolt::oracle::QuoteOracleName(name));
  CheckReadsBack(name, varnolt::staging::QuoteStagingName(name));
  return 0;
}
