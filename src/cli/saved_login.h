#pragma once

#include <optional>
#include <string>

namespace varnolt::cli {

// The login the window saved: the service identifier and user of its settings (empty
// when none).
std::string SavedServiceId();
std::string SavedUser();

// The password the window stored for this login, when the secret store holds one and
// answers in time.
std::optional<std::string> StoredPassword(const std::string& serviceId, const std::string& user);

}  // namespace varnolt::cli
