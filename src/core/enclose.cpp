#include "core/enclose.h"

namespace varnolt::core {

std::string EncloseDoubling(std::string_view text, char open, char close) {
  std::string enclosed;
  enclosed.reserve(text.size() + 2);
  enclosed += open;
  for (char c : text) {
    enclosed += c;
    if (c == close) enclosed += close;
  }
  enclosed += close;
  return enclosed;
}

}  // namespace varnolt::core
