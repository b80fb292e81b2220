#pragma once

#include <string>

namespace varnolt::db {

// What an ODBC driver says of the server behind a connection, asked once when it opens.
// A value the driver does not give stays at its default.
struct ServerInfo {
  enum class IdentifierCase { Unknown, Upper, Lower, Sensitive, Mixed };

  std::string dbmsName;     // "Oracle", "PostgreSQL"…
  std::string dbmsVersion;  // as the driver spells it, e.g. "19.00.0000"
  int maxTableNameLength = 0;   // 0: the driver names no limit
  int maxColumnNameLength = 0;
  IdentifierCase identifierCase = IdentifierCase::Unknown;  // how unquoted names are kept
};

}  // namespace varnolt::db
