#pragma once

#include <exception>
#include <string>

#include "core/login.h"
#include "db/odbc_connection.h"
#include "join/join_definition.h"

namespace varnolt::join {

// Why a count of the join of a and b found nothing, in words a sentence can go on with:
// a table that is no longer on the server, a refusal of what was asked (a type the
// server cannot compare, a column a typed result cannot keep), a server that cannot be
// reached or whose connection was lost, or else the provider's first line. server: the
// session the count had opened, or null when it could not open one; it is asked which
// table is gone.
std::string WhyNotCounted(const std::exception& failure, db::OdbcConnection* server, const core::Login& login,
                          const JoinSide& a, const JoinSide& b);

}  // namespace varnolt::join
