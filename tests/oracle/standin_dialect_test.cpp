#include <gtest/gtest.h>

#include "oracle/dialect.h"
#include "oracle/name_limits.h"
#include "oracle/oracle_connection.h"
#include "support/standin.h"

// The forms Varnolt picks for the stand-in, from what its driver says of it.
namespace varnolt::oracle {
namespace {

TEST(Dialect, TheStandInIsKnownForWhatItIsAndKeepsItsForms) {
  db::OdbcConnection server = OpenOracle(test::StandinLogin());
  const db::ServerInfo& info = server.serverInfo();
  EXPECT_EQ(info.dbmsName, "PostgreSQL");
  EXPECT_FALSE(info.dbmsVersion.empty());
  EXPECT_EQ(info.identifierCase, db::ServerInfo::IdentifierCase::Lower);
  EXPECT_EQ(DialectOf(info), Dialect::StandIn);
  // It cuts longer names short; the check before a write depends on knowing where.
  EXPECT_EQ(SessionNameLimits(server), (NameLimits{63, 63}));
  EXPECT_TRUE(SessionSetup(info).empty());
  EXPECT_EQ(DropOwnTable(DialectOf(info), "VARNOLT_WRK_1"), R"(DROP TABLE "VARNOLT_WRK_1")");
  EXPECT_FALSE(IsRecycleBinName(DialectOf(info), "BIN$abc"));
}

}  // namespace
}  // namespace varnolt::oracle
