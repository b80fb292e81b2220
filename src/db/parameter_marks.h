#pragma once

#include <cstddef>
#include <string>

namespace varnolt::db {

// "?, ?, ?": the marks of a statement's bound values, one per value.
inline std::string ParameterMarks(std::size_t count) {
  std::string marks;
  for (std::size_t i = 0; i < count; ++i) marks += i == 0 ? "?" : ", ?";
  return marks;
}

}  // namespace varnolt::db
