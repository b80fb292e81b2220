/*
 * Sorts Oracle catalogue type names, by exact name or by prefix and suffix, into those a generated
 * statement can cast to text and those it can group or deduplicate as stored.
 */
#include "oracle/column_types.h"

#include <algorithm>
#include <array>

namespace varnolt::oracle {

bool ServerCarriesAsText(const std::string& dataType, const std::string& typeOwner) {
  static constexpr std::array<std::string_view, 4> kNotText = {"LONG", "LONG RAW", "BLOB", "BFILE"};
  for (const std::string_view type : kNotText) {
    if (dataType == type) return false;
  }
  // Only the four exact names above are refused by name; beyond them a type owner (object, XML) or
  // any name starting "REF" refuses, and CLOB and all others pass.
  return typeOwner.empty() && !dataType.starts_with("REF");
}

bool GroupsAsStored(std::string_view dataType) {
  static constexpr std::array<std::string_view, 12> kCompared = {
      "CHAR", "NCHAR", "VARCHAR2", "NVARCHAR2", "NUMBER", "FLOAT",
      "BINARY_FLOAT", "BINARY_DOUBLE", "DATE", "RAW", "ROWID", "UROWID",
  };
  if (std::find(kCompared.begin(), kCompared.end(), dataType) != kCompared.end()) return true;
  // TIMESTAMP(6), TIMESTAMP(6) WITH LOCAL TIME ZONE; INTERVAL DAY(2) TO SECOND(6) and the like.
  if (dataType.starts_with("TIMESTAMP")) return !dataType.ends_with(" WITH TIME ZONE");
  return dataType.starts_with("INTERVAL ");
}

}  // namespace varnolt::oracle
