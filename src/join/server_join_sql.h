#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/join_kind.h"
#include "join/join_request.h"
#include "core/join_options.h"
#include "core/result_plan.h"
#include "db/value_mode.h"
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

// The side's table as a statement names it: "T", or "OWNER"."T" for another schema's.
std::string ServerTableName(const JoinSide& side);

// The statements of one join of two tables on one server: the tables' columns, A's then
// B's, in table order, and the server's dialect.
struct ServerJoinTables {
  oracle::Dialect dialect = oracle::Dialect::StandIn;
  JoinSide a = {}, b = {};
  ServerColumns columnsA = {}, columnsB = {};
  JoinKind kind = JoinKind::Full;
  // Text: every value taken as its text form, as above. Typed: every value travels as
  // its type keeps it, and sameKindPairs says whether each key pair holds one kind of
  // value (db::SameKindPairs), which then compares as such; a pair of two kinds compares
  // text forms. textPairs (db::TextKeyPairs) says which pairs compare as text and so
  // can match loosely; in a text join every pair does.
  db::ValueMode values = db::ValueMode::Text;
  std::vector<bool> sameKindPairs = {};
  std::vector<bool> textPairs = {};
  core::JoinOptions options = {};
};

// The key of pair `pair` of one side as the join compares it: its text form (or, typed
// and of one kind with its partner, the column), made loose when the options say so.
std::string ServerKey(const ServerJoinTables& join, bool sideA, std::size_t pair);
// The same key read from another column that holds the key field's values, such as that
// of an inline view grouping them: alias."column".
std::string ServerKeyOf(const ServerJoinTables& join, std::size_t pair, std::string_view alias,
                        const oracle::ServerColumn& column);

// The join's key condition: every pair's ServerKeys equal (null-safe when nulls match),
// joined with AND. Throws std::invalid_argument unless both sides have the same number
// of keys, at least one.
std::string ServerKeysMatch(const ServerJoinTables& join);

// "A" a FULL OUTER JOIN "B" b ON <the keys match>, the words of the kind (LEFT OUTER,
// RIGHT OUTER, INNER) in place of FULL OUTER. With an indicator each table comes as an
// inline view that adds a column telling whether it has a row. Not for the anti joins.
std::string ServerJoinedTables(const ServerJoinTables& join);

// The join without whole-row duplicates, its columns (as core::PlanResultColumns plans
// them) named c1, c2…: every value as its text form, or with typed values as it is. The
// anti joins as NOT EXISTS. Where the dialect removes duplicates over the columns
// themselves (oracle::DistinctOverColumns), that is done in an inline view and the text
// made outside it.
std::string ServerDistinctJoin(const ServerJoinTables& join);

// The plan of the join's result columns.
std::vector<core::PlannedColumn> ServerResultPlan(const ServerJoinTables& join);

}  // namespace varnolt::join
