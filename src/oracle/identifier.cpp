#include "oracle/identifier.h"

namespace varnolt::oracle {

std::string QuoteOracleName(std::string_view name) {
  std::string quoted = "\"";
  for (char c : name) {
    quoted += c;
    if (c == '"') quoted += '"';
  }
  quoted += '"';
  return quoted;
}

}  // namespace varnolt::oracle
