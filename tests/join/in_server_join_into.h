#pragma once

#include <functional>
#include <string>

#include "db/odbc_connection.h"
#include "join/in_server_join.h"
#include "oracle/dialect.h"
#include "oracle/identifier.h"

namespace varnolt::join {

// The in-server join into a table of the test's: a target that exists already is an
// error and is left alone; after a failed fill no target table remains.
inline void RunInServerJoin(db::OdbcConnection& server, const std::string& target, const JoinSide& a,
                            const JoinSide& b, const std::function<std::string()>& suffix,
                            JoinKind kind = JoinKind::Full) {
  const InServerJoinStatements statements = ReadInServerJoin(server, target, a, b, suffix, kind);
  server.execute(statements.create);
  try {
    server.execute(statements.fill);
  } catch (...) {
    try {
      server.execute(oracle::DropOwnTable(oracle::DialectOf(server.serverInfo()), target));
    } catch (...) {
      // The fill's failure is the one to report; a table left behind is empty.
    }
    throw;
  }
}

}  // namespace varnolt::join
