#pragma once

#include <optional>

#include "core/login.h"
#include "db/odbc_connection.h"

namespace varnolt::join {

// The sessions that read a join's tables: one with login A, and one of its own for table
// B when B has a login of its own. Their statements may run long (counts of big tables).
class JoinSessions {
 public:
  JoinSessions(const core::Login& loginA, const std::optional<core::Login>& loginB);

  db::OdbcConnection& a() { return a_; }
  db::OdbcConnection& b() { return ownB_ ? *ownB_ : a_; }
  // A session for table B apart from a(), for a statement of B's that runs at once with
  // one of A's: b() where B has a login of its own, else a second session of A's login,
  // opened when first asked for; null where the server opens no second one.
  db::OdbcConnection* bApart();

 private:
  core::Login loginA_;
  db::OdbcConnection a_;
  std::optional<db::OdbcConnection> ownB_;
};

}  // namespace varnolt::join
