#include "core/key_pairs.h"

#include <stdexcept>

namespace varnolt::core {

void CheckKeyPairs(std::size_t fieldsA, std::size_t fieldsB) {
  if (fieldsA == 0 || fieldsA != fieldsB)
    throw std::invalid_argument("A join needs key fields in pairs: as many of the first table as of the second");
}

}  // namespace varnolt::core
