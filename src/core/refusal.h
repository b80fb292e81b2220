#pragma once

#include <stdexcept>

namespace varnolt::core {

// The program's own refusal of what it was asked, for a reason the user can act on: a
// name the server cannot take, a column type a result cannot keep, a field that is not
// a column. Its text is written to be shown as it is.
class Refusal : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace varnolt::core
