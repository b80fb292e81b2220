#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/login.h"
#include "db/odbc_connection.h"
#include "db/value_kind.h"
#include "oracle/schema_table.h"

namespace varnolt::oracle {

// The columns of a table (of the schema `owner`, or the user's own when empty) with their
// types as the catalogue gives them, in column order, for a result that keeps them.
// Throws core::Refusal naming the first column whose type a result cannot carry typed.
std::vector<db::TypedColumn> TypedColumns(db::OdbcConnection& server, const std::string& owner,
                                          const std::string& table);

// One column as Oracle's ALL_TAB_COLUMNS describes it. Numbers, dates, timestamps
// without a zone, text and RAW are carried; LOBs, LONG, intervals, zoned timestamps,
// ROWIDs and object types (those with a type owner) are not: nullopt. Every member has
// a default, so that a designated initializer may name only some.
struct OracleColumn {
  std::string name{};
  std::string dataType{};
  std::string typeOwner{};
  long long dataLength = 0;
  std::optional<long long> precision{};
  std::optional<long long> scale{};
  long long charLength = 0;
  std::string charUsed{};  // "C" when the length counts characters, "B" when bytes
};
std::optional<db::TypedColumn> CarriedOracleColumn(const OracleColumn& column);

}  // namespace varnolt::oracle
