#pragma once

#include <cstdint>
#include <string>

namespace varnolt::core {

// 1234567 as "1,234,567": how counts are shown to the user, on the command line and in
// the window alike.
std::string WithThousands(std::int64_t number);

}  // namespace varnolt::core
