#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "join/join_kind.h"
#include "join/join_request.h"
#include "oracle/dialect.h"
#include "oracle/server_text_form.h"

namespace varnolt::join {

// The pieces of SQL shared by the statements that have the server itself join two
// tables the way the staging path does: every value taken as its text form, the empty
// text as NULL, keys compared as text so that NULL (and empty) keys never match, and
// whole-row duplicates removed. Aliases a and b let a table be joined with itself.

// A table's columns, each with the type that decides its text form.
using ServerColumns = std::vector<oracle::ServerColumn>;

// The column of that name, for its type; a name the list lacks is taken by itself.
oracle::ServerColumn ServerColumnNamed(const ServerColumns& columns, const std::string& name);

// alias."column"
std::string AliasedColumn(std::string_view alias, std::string_view column);

// NULLIF(<text form of alias."c">, ''): the value as the staging path carries it
// (oracle::ServerTextExpression). A value longer than 4000 characters still fails any
// statement storing it in a result column rather than being kept shortened.
std::string ServerTextForm(oracle::Dialect dialect, std::string_view alias, const oracle::ServerColumn& column);

// For a result that keeps its types, whether each key pair holds one kind of value
// (db::SameKindPairs): every value then travels as its type keeps it, a pair of one kind
// compares as such and a pair of two kinds compares text forms. None: every value is
// taken as its text form, as above.
using TypedKeyPairs = std::optional<std::vector<bool>>;

// The side's table as a statement names it: "T", or "OWNER"."T" for another schema's.
std::string ServerTableName(const JoinSide& side);

// The statements of one join of two tables on one server: the tables' columns, A's then
// B's, in table order, and the server's dialect.
struct ServerJoinTables {
  oracle::Dialect dialect = oracle::Dialect::StandIn;
  JoinSide a, b;
  ServerColumns columnsA, columnsB;
  JoinKind kind = JoinKind::Full;
  TypedKeyPairs typed = std::nullopt;
};

// "A" a FULL OUTER JOIN "B" b ON <text form of a's key> = <text form of b's key>, the
// words of the kind (LEFT OUTER, RIGHT OUTER, INNER) in place of FULL OUTER, and each
// further key pair added with AND. Throws std::invalid_argument unless both sides have
// the same number of keys, at least one.
std::string ServerJoinedTables(const ServerJoinTables& join);

// The join without whole-row duplicates, its columns named c1, c2…: every value as its
// text form, or with typed values as it is. Where the dialect removes duplicates over
// the columns themselves (oracle::DistinctOverColumns), that is done in an inline view
// and the text made outside it.
std::string ServerDistinctJoin(const ServerJoinTables& join);

}  // namespace varnolt::join
