#pragma once

#include <string_view>

namespace varnolt::test {

// Whether a parameter mark of the statement stands inside COALESCE, NVL, NVL2, DECODE or a
// CASE … END, where Oracle sets the bound value, national character data, beside the other
// branches' text and fails the statement with ORA-12704 (character set mismatch) when one
// of them is a VARCHAR2. A "?" inside a quoted name or a literal is no mark.
bool MarkBesideOtherText(std::string_view sql);

}  // namespace varnolt::test
