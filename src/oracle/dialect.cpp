#include "oracle/dialect.h"

#include "oracle/identifier.h"

namespace varnolt::oracle {

std::optional<Dialect> DialectNamed(std::string_view name) {
  if (name == "oracle") return Dialect::Oracle;
  if (name == "stand-in") return Dialect::StandIn;
  return std::nullopt;
}

Dialect DialectOf(const db::ServerInfo& server) {
  return server.dbmsName == "Oracle" ? Dialect::Oracle : Dialect::StandIn;
}

std::vector<std::string> SessionSetup(const db::ServerInfo& server) { return SessionSetup(DialectOf(server)); }

std::vector<std::string> SessionSetup(Dialect dialect) {
  if (dialect != Dialect::Oracle) return {};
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

std::string RenameOwnTable(const std::string& from, const std::string& to) {
  return "ALTER TABLE " + QuoteOracleName(from) + " RENAME TO " + QuoteOracleName(to);
}

bool DistinctOverColumns(Dialect dialect) { return dialect == Dialect::Oracle; }

std::string ResultTextType(Dialect dialect) {
  return dialect == Dialect::Oracle ? "VARCHAR2(2000 CHAR)" : "VARCHAR(2000)";
}

bool NamesMayHoldDoubleQuotes(Dialect dialect) { return dialect != Dialect::Oracle; }

bool IsRecycleBinName(Dialect dialect, const std::string& table) {
  return dialect == Dialect::Oracle && table.starts_with("BIN$");
}

}  // namespace varnolt::oracle
