#include "oracle/dialect.h"

#include <algorithm>
#include <cstdlib>

#include "oracle/identifier.h"

namespace varnolt::oracle {
namespace {

// The driver's limit and the server's own, the smaller one where both are known.
int Narrower(int driver, int server) {
  if (driver <= 0) return server;
  return std::min(driver, server);
}

// Names of up to 128 bytes came with Oracle 12.2.
int OracleNameLimit(const std::string& version) {
  char* end = nullptr;
  const long major = std::strtol(version.c_str(), &end, 10);
  const long minor = *end == '.' ? std::strtol(end + 1, nullptr, 10) : 0;
  return major > 12 || (major == 12 && minor >= 2) ? 128 : 30;
}

}  // namespace

Dialect DialectOf(const db::ServerInfo& server) {
  return server.dbmsName == "Oracle" ? Dialect::Oracle : Dialect::StandIn;
}

int TableNameLimit(const db::ServerInfo& server) {
  if (DialectOf(server) != Dialect::Oracle) return server.maxTableNameLength;
  return Narrower(server.maxTableNameLength, OracleNameLimit(server.dbmsVersion));
}

int ColumnNameLimit(const db::ServerInfo& server) {
  if (DialectOf(server) != Dialect::Oracle) return server.maxColumnNameLength;
  return Narrower(server.maxColumnNameLength, OracleNameLimit(server.dbmsVersion));
}

std::vector<std::string> SessionSetup(const db::ServerInfo& server) {
  if (DialectOf(server) != Dialect::Oracle) return {};
  // The staging path has the driver turn each value into text by ODBC's rules; the
  // in-server path has the server CAST it, by these settings, which otherwise follow the
  // user's NLS environment. So they are set to ODBC's forms: a decimal point (never the
  // comma of many territories); a DATE, which the driver gives as a timestamp, as
  // yyyy-mm-dd hh:mm:ss; timestamps the same, then their fraction. Keys are compared and
  // duplicates told apart byte by byte, as in the staging file.
  return {
      "ALTER SESSION SET NLS_NUMERIC_CHARACTERS = '.,'",
      "ALTER SESSION SET NLS_DATE_FORMAT = 'YYYY-MM-DD HH24:MI:SS'",
      "ALTER SESSION SET NLS_TIMESTAMP_FORMAT = 'YYYY-MM-DD HH24:MI:SS.FF'",
      "ALTER SESSION SET NLS_TIMESTAMP_TZ_FORMAT = 'YYYY-MM-DD HH24:MI:SS.FF TZH:TZM'",
      "ALTER SESSION SET NLS_COMP = BINARY",
      "ALTER SESSION SET NLS_SORT = BINARY",
  };
}

std::string DropOwnTable(Dialect dialect, const std::string& table) {
  return "DROP TABLE " + QuoteOracleName(table) + (dialect == Dialect::Oracle ? " PURGE" : "");
}

std::string DropReplacedTable(const std::string& table) { return "DROP TABLE " + QuoteOracleName(table); }

bool DistinctOverColumns(Dialect dialect) { return dialect == Dialect::Oracle; }

bool IsRecycleBinName(Dialect dialect, const std::string& table) {
  return dialect == Dialect::Oracle && table.starts_with("BIN$");
}

}  // namespace varnolt::oracle
