#include "oracle/oracle_connection.h"

#include <chrono>
#include <optional>

#include "db/db_error.h"
#include "oracle/connection_string.h"
#include "oracle/dialect.h"

namespace varnolt::oracle {

db::OdbcConnection OpenOracle(const core::Login& login, const db::OdbcConnection::Options& options) {
  db::OdbcConnection::Options withTimeout = options;
  if (!withTimeout.loginTimeoutSeconds) withTimeout.loginTimeoutSeconds = kLoginTimeoutSeconds;
  const auto started = std::chrono::steady_clock::now();
  db::OdbcConnection connection;
  try {
    connection.open(OracleOpenString(login), withTimeout);
  } catch (const db::DbError& failure) {
    // Only a time-out the driver took can have ended the login. Drivers word a login
    // time-out their own way (psqlODBC as a failed connection, 08001); a failure that took
    // the whole time-out is one.
    const std::optional<int> seconds = connection.loginTimeoutSeconds();
    if (!seconds || (failure.sqlState() != "HYT00" && std::chrono::steady_clock::now() - started < std::chrono::seconds(*seconds)))
      throw;
    throw db::DbError("The server " + login.serviceId + " gave no answer within " + std::to_string(*seconds) +
                          " s: " + failure.what(),
                      failure.sqlState(), failure.nativeError());
  }
  for (const std::string& statement : SessionSetup(connection.serverInfo())) connection.execute(statement);
  return connection;
}

std::optional<db::OdbcConnection> OpenFurtherSession(const core::Login& login,
                                                     const db::OdbcConnection::Options& options) {
  try {
    return OpenOracle(login, options);
  } catch (const db::DbError&) {
    return std::nullopt;
  }
}

bool CanConnect(const core::Login& login) {
  try {
    OpenOracle(login);
    return true;
  } catch (...) {
    return false;
  }
}

}  // namespace varnolt::oracle
