#pragma once

#include <ostream>

#include "join/join_preview.h"

namespace varnolt::join {

// Found by GoogleTest beside the type, so that a failing comparison shows the counts.
inline void PrintTo(const JoinPreview& p, std::ostream* out) {
  *out << "{rowsA " << p.rowsA << ", rowsB " << p.rowsB << ", nullKeysA " << p.nullKeysA << ", nullKeysB "
       << p.nullKeysB << ", matched " << p.matchedRows << ", onlyA " << p.onlyA << ", onlyB " << p.onlyB
       << ", resultRows " << p.resultRows << ", largestKeyRows " << p.largestKeyRows << ", repeatedKeysA "
       << p.repeatedKeysA << ", mostRepeatedRowsA " << p.mostRepeatedRowsA << ", repeatedKeysB " << p.repeatedKeysB
       << ", mostRepeatedRowsB " << p.mostRepeatedRowsB << ", matchedA " << p.matchedA << ", matchedB " << p.matchedB
       << "}";
}

}  // namespace varnolt::join
