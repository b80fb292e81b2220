#include "join/join_sessions.h"

#include "oracle/oracle_connection.h"

namespace varnolt::join {
namespace {

const db::OdbcConnection::Options kLongStatements{.loginTimeoutSeconds = std::nullopt,
                                                  .queryTimeoutSeconds = oracle::kLongStatementSeconds};

}  // namespace

JoinSessions::JoinSessions(const core::Login& loginA, const std::optional<core::Login>& loginB)
    : a_(oracle::OpenOracle(loginA, kLongStatements)) {
  if (loginB) ownB_.emplace(oracle::OpenOracle(*loginB, kLongStatements));
}

}  // namespace varnolt::join
