#pragma once

#include "core/login.h"
#include "db/odbc_connection.h"

namespace varnolt::oracle {

// Opens a fresh connection to Oracle with the login as it is now.
db::OdbcConnection OpenOracle(const core::Login& login, const db::OdbcConnection::Options& options = {});

// True when a connection with the login can be opened; never throws, shows nothing.
bool CanConnect(const core::Login& login);

}  // namespace varnolt::oracle
