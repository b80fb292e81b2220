#pragma once

namespace varnolt::core {

// A page's mouse pointer: the whole page shows one of these.
enum class Pointer { Default = 0, Hourglass = 11, Hand = 99 };

}  // namespace varnolt::core
