#include <gtest/gtest.h>

#include <chrono>

#include "db/cancel_when.h"
#include "db/db_error.h"
#include "support/standin.h"

namespace varnolt::db {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// True from a moment on, as a stop flag that a signal sets while a statement runs.
std::function<bool()> TrueAfter(milliseconds delay) {
  return [at = Clock::now() + delay] { return Clock::now() >= at; };
}

std::string FirstValue(OdbcConnection& connection, const std::string& sql) {
  auto rows = connection.query(sql);
  EXPECT_TRUE(rows->next()) << sql;
  return std::string(rows->text(0));
}

// A long statement is cancelled soon after the condition turns true, through both ways of
// running one; the connection then serves the next statement as usual.
TEST(CancelWhen, CancelsALongStatementSoonAfterTheConditionHolds) {
  const struct {
    const char* label;
    std::function<void(OdbcConnection&)> run;
  } cases[] = {
      {"query", [](OdbcConnection& c) { c.query("SELECT pg_sleep(30)")->next(); }},
      {"execute", [](OdbcConnection& c) { c.execute("SELECT pg_sleep(30)"); }},
  };
  for (const auto& example : cases) {
    OdbcConnection connection = test::StandinConnection();
    const auto started = Clock::now();
    {
      CancelWhen watcher(connection, TrueAfter(milliseconds(300)));
      try {
        example.run(connection);
        ADD_FAILURE() << example.label << ": the statement ran to its end";
      } catch (const DbError& e) {
        EXPECT_NE(std::string(e.what()).find("cancel"), std::string::npos) << example.label << ": " << e.what();
      }
    }
    EXPECT_LT(Clock::now() - started, std::chrono::seconds(2)) << example.label;
    EXPECT_EQ(FirstValue(connection, "SELECT 7"), "7") << example.label;
  }
}

TEST(CancelWhen, LeavesStatementsAloneWhileTheConditionIsFalse) {
  OdbcConnection connection = test::StandinConnection();
  connection.cancel();  // nothing runs: nothing to stop, and nothing kept for later
  {
    CancelWhen watcher(connection, [] { return false; });
    EXPECT_EQ(FirstValue(connection, "SELECT 'slept' FROM pg_sleep(0.3)"), "slept");
  }
  EXPECT_EQ(FirstValue(connection, "SELECT 'again' FROM pg_sleep(0.1)"), "again");
}

}  // namespace
}  // namespace varnolt::db
