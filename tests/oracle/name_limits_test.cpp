#include <gtest/gtest.h>

#include <optional>

#include "db/db_error.h"
#include "oracle/dialect.h"
#include "oracle/name_limits.h"
#include "support/standin.h"

// How long the names of a result may be: Oracle is asked whether it takes a name past 30
// bytes (its COMPATIBLE setting decides, not its version); the stand-in's driver says.
namespace varnolt::oracle {
namespace {

db::ServerInfo OracleDriver(int limit) {
  return {.dbmsName = "Oracle", .dbmsVersion = "19.00.0000", .maxTableNameLength = limit,
          .maxColumnNameLength = limit};
}

TEST(NameLimits, TheProbeNamesAColumnOneBytePastTheOlderLimit) {
  EXPECT_EQ(LongNameProbe(), R"(SELECT 1 AS "VARNOLT_LONG_NAME_PROBE_31BYTES" FROM DUAL)");
}

TEST(NameLimits, OraclesAnswerToTheProbeSetsTheLimitWithinTheDrivers) {
  // What the probe meets: nothing (it ran), or a failure of that Oracle error number.
  const std::optional<long> ran;
  const struct {
    const char* label;
    int driverLimit;
    std::optional<long> failure;
    int limit;
  } cases[] = {
      {"it runs: 128 bytes", 0, ran, 128},
      {"it runs, the driver names 128", 128, ran, 128},
      {"it runs, an older driver names 30", 30, ran, 30},
      {"COMPATIBLE below 12.2: ORA-00972, 30 bytes", 0, 972, 30},
      {"ORA-00972, the driver names 128", 128, 972, 30},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    ASSERT_EQ(DialectOf(OracleDriver(c.driverLimit)), Dialect::Oracle);
    int probes = 0;
    const NameLimits limits = OracleNameLimits(OracleDriver(c.driverLimit), [&] {
      ++probes;
      if (c.failure) throw db::DbError("ORA-00972: identifier is too long", "HY000", *c.failure);
    });
    EXPECT_EQ(limits, (NameLimits{c.limit, c.limit}));
    EXPECT_EQ(probes, 1);
  }
}

TEST(NameLimits, AnyOtherFailureOfTheProbeIsTheSessionsAndIsThrownOn) {
  const auto refused = [](const db::DbError& failure) {
    try {
      OracleNameLimits(OracleDriver(128), [&] { throw failure; });
      ADD_FAILURE() << "no failure for " << failure.what();
    } catch (const db::DbError& thrown) {
      EXPECT_STREQ(thrown.what(), failure.what());
      EXPECT_EQ(thrown.nativeError(), failure.nativeError());
    }
  };
  refused(db::DbError("ORA-00942: table or view does not exist", "42S02", 942));
  refused(db::DbError("ORA-03113: end-of-file on communication channel", "08S01", 3113));
  // A real server's failure, as its driver reports it.
  db::OdbcConnection server = test::StandinConnection();
  try {
    server.query(R"(SELECT 1 FROM "NO SUCH TABLE")");
    ADD_FAILURE() << "the stand-in ran a query of no table";
  } catch (const db::DbError& failure) {
    refused(failure);
  }
}

// The probe is a statement a server runs: the stand-in, which keeps names of 63 bytes,
// runs it. Its own limits are its driver's.
TEST(NameLimits, TheProbeRunsOnAServerThatTakesLongNames) {
  db::OdbcConnection server = test::StandinConnection();
  EXPECT_EQ(OracleNameLimits(OracleDriver(0), [&] { server.query(LongNameProbe()); }), (NameLimits{128, 128}));
  EXPECT_EQ(SessionNameLimits(server), (NameLimits{63, 63}));
}

}  // namespace
}  // namespace varnolt::oracle
