/*
 * Opens the sessions that read a join's tables, each allowing long statements, and opens a
 * separate session for table B only when one is asked for.
 */
#include "join/join_sessions.h"

#include "oracle/oracle_connection.h"

namespace varnolt::join {

JoinSessions::JoinSessions(const core::Login& loginA, const std::optional<core::Login>& loginB)
    : loginA_(loginA), a_(oracle::OpenOracle(loginA, oracle::kLongStatements)) {
  if (loginB) ownB_.emplace(oracle::OpenOracle(*loginB, oracle::kLongStatements));
}

db::OdbcConnection* JoinSessions::bApart() {
  // Once opened, the further session stays in ownB_, so every later b() call also returns it
  // instead of a().
  if (!ownB_) ownB_ = oracle::OpenFurtherSession(loginA_, oracle::kLongStatements);
  return ownB_ ? &*ownB_ : nullptr;
}

}  // namespace varnolt::join
