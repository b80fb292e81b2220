#pragma once

#include <vector>

#include "core/join_options.h"
#include "db/odbc_connection.h"
#include "db/value_kind.h"
#include "db/value_mode.h"
#include "join/join_request.h"
#include "join/server_join_sql.h"

namespace varnolt::join {

// The join of two server tables as the server's statements take it, its columns read
// from the catalogue: table A with serverA, table B with serverB (the same connection
// when one login reads both); the dialect is serverA's. Text values: each column with the
// type that decides its text form. Typed values: each column with its type (refusing a
// type a result cannot keep), the key pairs sorted by kind, and both tables' columns, A's
// then B's, put in *types.
ServerJoinTables ReadServerJoinTables(db::OdbcConnection& serverA, db::OdbcConnection& serverB, const JoinSide& a,
                                      const JoinSide& b, JoinKind kind, const core::JoinOptions& options,
                                      db::ValueMode values, std::vector<db::TypedColumn>* types = nullptr);

}  // namespace varnolt::join
