#include "core/text_case.h"

#include <cwctype>

#include "db/utf16.h"

namespace varnolt::core {

std::string ToLower(std::string_view text) {
  db::Utf16String wide = db::toUtf16(text);
  for (db::Utf16Unit& unit : wide) {
    // Surrogate halves are left alone; letters outside the basic plane keep their case.
    if (unit < 0xD800 || unit > 0xDFFF) unit = static_cast<db::Utf16Unit>(std::towlower(unit));
  }
  return db::toUtf8(wide.data(), wide.size());
}

}  // namespace varnolt::core
