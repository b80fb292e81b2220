#include <gtest/gtest.h>

#include <algorithm>

#include "join/work_table.h"
#include "oracle/catalogue.h"
#include "oracle/identifier.h"
#include "support/standin.h"

namespace varnolt::join {
namespace {

using Clock = WorkTable::Clock;

TEST(WorkTable, NamesAreTheProgramsOwnAndFitOracle) {
  db::OdbcConnection server = test::StandinConnection();
  const Clock::time_point start = Clock::now();
  const WorkTable first(server, start), second(server, start);
  EXPECT_NE(first.name(), second.name());
  for (const WorkTable* work : {&first, &second}) {
    EXPECT_LE(work->name().size(), 30u) << work->name();
    long long began = 0;
    ASSERT_TRUE(WorkTable::IsWorkTableName(work->name(), &began)) << work->name();
    EXPECT_EQ(began, std::chrono::duration_cast<std::chrono::milliseconds>(start.time_since_epoch()).count());
  }
  for (const char* other : {"VARNOLT_WRK_", "VARNOLT_WRK_1765600000000_ABCD_", "VARNOLT_WRK_1765600000000_abcd",
                                   "VARNOLT_WRK_176560000000X_ABCD", "varnolt_wrk_1765600000000_ABCD",
                                   "VARNOLT_WRK_1765600000000-ABCD", "EMP"}) {
    EXPECT_FALSE(WorkTable::IsWorkTableName(other)) << other;
  }
}

// Only work tables of runs begun earlier go: a later run's, and any table merely named
// like one, stay.
TEST(WorkTable, TheSweepDropsOnlyEarlierRunsWorkTables) {
  db::OdbcConnection server = test::StandinConnection();
  const std::string older = "VARNOLT_WRK_0000000000001_0001";
  const std::string later = "VARNOLT_WRK_9999999999999_0002";
  const std::string lookalike = "VARNOLT_WRK_0000000000001_0003_KEEP";
  for (const std::string& table : {older, later, lookalike}) {
    server.execute("CREATE TABLE " + oracle::QuoteOracleName(table) + " (v integer)");
  }
  test::DroppedAtEnd dropLater(later), dropLookalike(lookalike);

  DropLeftoverWorkTables(server, Clock::now());

  const std::vector<std::string> tables = oracle::TableNames(server);
  const auto has = [&](const std::string& name) { return std::count(tables.begin(), tables.end(), name) == 1; };
  EXPECT_FALSE(has(older));
  EXPECT_TRUE(has(later));
  EXPECT_TRUE(has(lookalike));
}

}  // namespace
}  // namespace varnolt::join
