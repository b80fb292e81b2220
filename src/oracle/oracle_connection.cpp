#include "oracle/oracle_connection.h"

#include "oracle/connection_string.h"

namespace varnolt::oracle {

db::OdbcConnection OpenOracle(const core::Login& login, const db::OdbcConnection::Options& options) {
  db::OdbcConnection connection;
  connection.open(OracleOpenString(login), options);
  return connection;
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
