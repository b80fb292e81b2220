#pragma once

#include <string>
#include <string_view>

namespace varnolt::oracle {

// An Oracle name in double quotes, any double quote inside it doubled; the server then
// matches it exactly, case included.
std::string QuoteOracleName(std::string_view name);

}  // namespace varnolt::oracle
