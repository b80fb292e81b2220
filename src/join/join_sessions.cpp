#include "join/join_sessions.h"

#include "oracle/oracle_connection.h"

namespace varnolt::join {
namespace {

const db::OdbcConnection::Options kLongStatements{.loginTimeoutSeconds = std::nullopt,
                                                  .queryTimeoutSeconds = oracle::kLongStatementSeconds};

}  // namespace

JoinSessions::JoinSessions(const core::Login& loginA, const std::optional<core::Login>& loginB)
    : loginA_(loginA), a_(oracle::OpenOracle(loginA, kLongStatements)) {
  if (loginB) ownB_.emplace(oracle::OpenOracle(*loginB, kLongStatements));
}

db::OdbcConnection* JoinSessions::bApart() {
  if (!ownB_) ownB_ = oracle::OpenFurtherSession(loginA_, kLongStatements);
  return ownB_ ? &*ownB_ : nullptr;
}

}  // namespace varnolt::join
