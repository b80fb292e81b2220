#pragma once

#include <string>
#include <string_view>

namespace varnolt::core {

// Encloses text between two marks, doubling every closing mark inside it, so that the
// text can hold any character and still cannot end early. The one way names and
// connection-string values are quoted.
std::string EncloseDoubling(std::string_view text, char open, char close);

}  // namespace varnolt::core
