#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "db/odbc_connection.h"
#include "db/value.h"
#include "join/server_join_sql.h"

namespace varnolt::join {

// The key values of one side of a join, grouped by the server as the join compares them
// (ServerKey: text forms, loose when the options say so, typed keys as they are), so that
// the preview's counts and the check of an expectation see the keys the join sees.

// SELECT <key 1> AS kv1, …, COUNT(*) AS n …: one row per key value of the side and its
// rows. A key with a null part has a group of its own, as GROUP BY makes it. Where the
// dialect groups the columns themselves (oracle::DistinctOverColumns), they are grouped
// in an inline view and the keys made outside it; loose keys, which merge the groups of
// several column values, are grouped once more by the keys themselves.
std::string KeyGroupsQuery(const ServerJoinTables& join, bool sideA);

// (g.kv1 IS NULL OR …): the group under alias `groups` has a key with a null part, or
// an outer join has no group there.
std::string KeyHasNullPart(std::string_view groups, std::size_t keys);

// Whether a group is that of one key value, which may find partners and so may repeat:
// unless nulls match, each row whose key has a null part stands alone.
std::string IsOneKeyValue(const ServerJoinTables& join, std::string_view groups);

// Key values of one side that more than one row has.
struct KeyRepeats {
  std::int64_t mostRows = 0;              // the rows of the one that has the most; 0 when none repeats
  std::vector<db::Value> mostRepeated;    // that key value, a text per key field as the join compares it
};

// SELECT kv1, …, n FROM (KeyGroupsQuery) r WHERE n > 1 AND <one key value> ORDER BY n
// DESC: the repeated key values of the side, the one with the most rows first.
std::string BuildKeyRepeatsQuery(const ServerJoinTables& join, bool sideA);

// Runs BuildKeyRepeatsQuery on the server that holds the side's table.
KeyRepeats FindKeyRepeats(db::OdbcConnection& server, const ServerJoinTables& join, bool sideA);

}  // namespace varnolt::join
