#pragma once

#include "db/recordset.h"
#include "db/value.h"

namespace varnolt::db {

// How one run carries its values, decided once for the run:
//   Text   every column text and every value its text form; the empty text is null, as
//          Oracle has it.
//   Typed  every value as its column's type keeps it (ValueKind); a null stays null and
//          the empty text stays itself.
enum class ValueMode { Text, Typed };

// The value of the recordset's current row as the mode carries it: the one place that
// makes an empty text null.
inline Value CarriedValue(ValueMode mode, const Recordset& row, int column) {
  if (row.isNull(column) || (mode == ValueMode::Text && row.text(column).empty())) return std::nullopt;
  return std::string(row.text(column));
}

}  // namespace varnolt::db
