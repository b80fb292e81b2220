#include "oracle/column_types.h"

#include <array>
#include <string_view>

namespace varnolt::oracle {

bool ServerCarriesAsText(const std::string& dataType, const std::string& typeOwner) {
  static constexpr std::array<std::string_view, 4> kNotText = {"LONG", "LONG RAW", "BLOB", "BFILE"};
  for (const std::string_view type : kNotText) {
    if (dataType == type) return false;
  }
  return typeOwner.empty() && !dataType.starts_with("REF");
}

}  // namespace varnolt::oracle
