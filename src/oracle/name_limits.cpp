/*
 * Works out how long table and column names may be in a session. On Oracle it runs a query whose
 * column alias is 31 bytes, reading ORA-00972 as the older 30-byte limit and success as 128. On
 * other servers it uses the driver's reported limits. SessionNameLimits picks the probe through
 * NameLimitQueries and hands OracleNameLimits a runner for it. Any other database error from the
 * probe is rethrown.
 */
#include "oracle/name_limits.h"

#include <algorithm>
#include <string_view>

#include "db/db_error.h"
#include "oracle/dialect.h"
#include "oracle/identifier.h"

namespace varnolt::oracle {
namespace {

constexpr std::string_view kProbeName = "VARNOLT_LONG_NAME_PROBE_31BYTES";
static_assert(kProbeName.size() == 31, "the probe's name is one byte past the older limit");

constexpr int kShortNames = 30;
constexpr int kLongNames = 128;
constexpr long kIdentifierTooLong = 972;  // ORA-00972

// The driver's limit and the server's own, the smaller one where both are known.
int Narrower(int driver, int server) {
  // A driver limit of zero or below counts as unknown, so the server's value is used alone.
  if (driver <= 0) return server;
  return std::min(driver, server);
}

}  // namespace

NameLimits SessionNameLimits(db::OdbcConnection& server) {
  const db::ServerInfo& info = server.serverInfo();
  const std::vector<std::string> probes = NameLimitQueries(DialectOf(info));
  if (probes.empty()) return {info.maxTableNameLength, info.maxColumnNameLength};
  return OracleNameLimits(info, [&] { server.query(probes.front()); });
}

std::vector<std::string> NameLimitQueries(Dialect dialect) {
  if (dialect != Dialect::Oracle) return {};
  return {LongNameProbe()};
}

std::string LongNameProbe() { return "SELECT 1 AS " + QuoteOracleName(kProbeName) + " FROM DUAL"; }

NameLimits OracleNameLimits(const db::ServerInfo& driver, const std::function<void()>& runProbe) {
  int server = kLongNames;
  try {
    runProbe();
  } catch (const db::DbError& failure) {
    if (failure.nativeError() != kIdentifierTooLong) throw;
    server = kShortNames;
  }
  return {Narrower(driver.maxTableNameLength, server), Narrower(driver.maxColumnNameLength, server)};
}

}  // namespace varnolt::oracle
