#pragma once

#include <cstddef>

namespace varnolt::core {

// Keys come in pairs: the n-th key field of the first table with the n-th of the second,
// at least one pair. Throws std::invalid_argument otherwise.
void CheckKeyPairs(std::size_t fieldsA, std::size_t fieldsB);

}  // namespace varnolt::core
