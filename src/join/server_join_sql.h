#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "join/join_kind.h"
#include "join/join_request.h"

namespace varnolt::join {

// The pieces of SQL shared by the statements that have the server itself join two
// tables the way the staging path does: every value taken as its text form, the empty
// text as NULL, keys compared as text so that NULL (and empty) keys never match, and
// whole-row duplicates removed. Aliases a and b let a table be joined with itself.

// NULLIF(CAST(a."c" AS VARCHAR(4000)), ''): the value as the staging path carries it.
// 4000 is Oracle's widest VARCHAR2, so Oracle never shortens a value here; the stand-in
// shortens a longer one to 4000 characters, still too long for any result column, so a
// statement storing it fails instead of keeping a shortened value.
std::string ServerTextForm(std::string_view alias, std::string_view column);

// For a result that keeps its types, whether each key pair holds one kind of value
// (db::SameKindPairs): every value then travels as its type keeps it, a pair of one kind
// compares as such and a pair of two kinds compares text forms. None: every value is
// taken as its text form, as above.
using TypedKeyPairs = std::optional<std::vector<bool>>;

// The side's table as a statement names it: "T", or "OWNER"."T" for another schema's.
std::string ServerTableName(const JoinSide& side);

// "A" a FULL OUTER JOIN "B" b ON <text form of a's key> = <text form of b's key>, the
// words of the kind (LEFT OUTER, RIGHT OUTER, INNER) in place of FULL OUTER, and each
// further key pair added with AND. Throws std::invalid_argument unless both sides have
// the same number of keys, at least one.
std::string ServerJoinedTables(const JoinSide& a, const JoinSide& b, JoinKind kind,
                               const TypedKeyPairs& typed = std::nullopt);

// SELECT DISTINCT <text form> AS c1, … FROM <joined tables>: every column of A, then
// every column of B, in table order; with typed values each column as it is.
std::string ServerDistinctJoin(const JoinSide& a, const JoinSide& b, const std::vector<std::string>& columnsA,
                               const std::vector<std::string>& columnsB, JoinKind kind,
                               const TypedKeyPairs& typed = std::nullopt);

}  // namespace varnolt::join
