#pragma once

#include <functional>
#include <string>
#include <vector>

#include "db/odbc_connection.h"
#include "db/server_info.h"
#include "oracle/dialect.h"

namespace varnolt::oracle {

// The longest table and column name, in bytes, that a server keeps as given; 0 when
// nothing is known.
struct NameLimits {
  int table = 0;
  int column = 0;

  bool operator==(const NameLimits&) const = default;
};

// The limits of the server behind a session. A stand-in's are its driver's. Oracle's are
// those of OracleNameLimits, the session running LongNameProbe: one short statement on
// each call, made once a session, when a result's names are checked.
NameLimits SessionNameLimits(db::OdbcConnection& server);

// SELECT 1 AS "<a name of 31 bytes>" FROM DUAL
std::string LongNameProbe();

// The statements SessionNameLimits runs on a server of that dialect: the probe on Oracle.
std::vector<std::string> NameLimitQueries(Dialect dialect);

// Oracle keeps names of up to 128 bytes once its COMPATIBLE setting is 12.2 or higher,
// which its version does not tell (an upgraded server may keep the older setting), and of
// 30 bytes before. So the probe, run by runProbe, tells: when it runs, 128; when it fails
// with ORA-00972 (identifier is too long), 30; any other failure is thrown on. Either is
// kept within the limits the driver names.
NameLimits OracleNameLimits(const db::ServerInfo& driver, const std::function<void()>& runProbe);

}  // namespace varnolt::oracle
