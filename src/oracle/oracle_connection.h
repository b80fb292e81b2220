#pragma once

#include <optional>

#include "core/login.h"
#include "db/odbc_connection.h"

namespace varnolt::oracle {

// How long a login waits for the server when the caller sets no time of its own.
inline constexpr int kLoginTimeoutSeconds = 30;
// How long a statement over whole tables (a join, a count of their keys) may run: the
// driver's default query time-out must not cut it short.
inline constexpr int kLongStatementSeconds = 5000;
// A session for such statements: its login waits as long as the driver's own time-out.
inline constexpr db::OdbcConnection::Options kLongStatements{.loginTimeoutSeconds = std::nullopt,
                                                             .queryTimeoutSeconds = kLongStatementSeconds};

// Opens a fresh connection to Oracle with the login as it is now, its session set up
// (SessionSetup) before it is handed over. A server that does not answer within the
// login time-out makes it throw a DbError that says so.
db::OdbcConnection OpenOracle(const core::Login& login, const db::OdbcConnection::Options& options = {});

// A further session with the login, for a statement that runs at once with one of a
// session already open; none where the server opens no more (a user may be allowed only
// so many sessions at once), and the caller then runs it on a session it has.
std::optional<db::OdbcConnection> OpenFurtherSession(const core::Login& login,
                                                     const db::OdbcConnection::Options& options);

// True when a connection with the login can be opened; never throws, shows nothing.
bool CanConnect(const core::Login& login);

}  // namespace varnolt::oracle
