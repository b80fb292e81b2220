#pragma once

#include <string>

namespace varnolt::core {

// The login triple, exactly as typed in the login page's three fields.
struct Login {
  std::string serviceId;
  std::string user;
  std::string password;

  bool operator==(const Login&) const = default;
};

}  // namespace varnolt::core
