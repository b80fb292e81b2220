#pragma once

#include <optional>
#include <string>

namespace varnolt::cli {

// The login the window saved: the service identifier and user of its settings (empty
// when none), and the password of its secret store entry.
std::string SavedServiceId();
std::string SavedUser();
std::optional<std::string> StoredPassword();

}  // namespace varnolt::cli
