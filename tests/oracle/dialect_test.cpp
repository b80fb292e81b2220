#include <gtest/gtest.h>

#include "oracle/dialect.h"

// The forms Varnolt picks for a server from what its driver says, checked for Oracle
// connections described as its driver describes them.
namespace varnolt::oracle {
namespace {

db::ServerInfo Oracle(const std::string& version, int driverLimit = 0) {
  return {.dbmsName = "Oracle",
          .dbmsVersion = version,
          .maxTableNameLength = driverLimit,
          .maxColumnNameLength = driverLimit,
          .identifierCase = db::ServerInfo::IdentifierCase::Upper};
}

TEST(Dialect, AnOracleSessionIsSetToTheDriversTextFormsAndBinaryComparison) {
  const std::vector<std::string> expected = {
      "ALTER SESSION SET NLS_NUMERIC_CHARACTERS = '.,'",
      "ALTER SESSION SET NLS_DATE_FORMAT = 'YYYY-MM-DD HH24:MI:SS'",
      "ALTER SESSION SET NLS_TIMESTAMP_FORMAT = 'YYYY-MM-DD HH24:MI:SS.FF'",
      "ALTER SESSION SET NLS_TIMESTAMP_TZ_FORMAT = 'YYYY-MM-DD HH24:MI:SS.FF TZH:TZM'",
      "ALTER SESSION SET NLS_COMP = BINARY",
      "ALTER SESSION SET NLS_SORT = BINARY",
  };
  EXPECT_EQ(SessionSetup(Oracle("19.00.0000")), expected);
  EXPECT_EQ(SessionSetup(Oracle("11.02.0040")), expected);
}

TEST(Dialect, OnOracleOnlyTheProgramsOwnTablesSkipTheRecycleBin) {
  EXPECT_EQ(DropOwnTable(Dialect::Oracle, "VARNOLT_WRK_1"), R"(DROP TABLE "VARNOLT_WRK_1" PURGE)");
  EXPECT_EQ(DropOwnTable(Dialect::Oracle, R"(a"b)"), R"(DROP TABLE "a""b" PURGE)");
  EXPECT_EQ(DropReplacedTable("VARNOLT_OLD_1"), R"(DROP TABLE "VARNOLT_OLD_1")");

  EXPECT_TRUE(IsRecycleBinName(Dialect::Oracle, "BIN$0pXzA1b2C3d4E5f6G7h8Ig==$0"));
  EXPECT_FALSE(IsRecycleBinName(Dialect::Oracle, "BIN"));
  EXPECT_FALSE(IsRecycleBinName(Dialect::Oracle, "bin$lower"));
  EXPECT_FALSE(IsRecycleBinName(Dialect::Oracle, "EMP"));
}

}  // namespace
}  // namespace varnolt::oracle
