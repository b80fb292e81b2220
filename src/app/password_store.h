#pragma once

#include <QString>
#include <optional>

namespace varnolt::app {

// The Oracle password lives in the desktop secret store, never in the settings file.
// Both calls wait a few seconds at most; with no secret store, or a locked one, nothing
// is remembered and nothing is reported.
std::optional<QString> ReadStoredPassword();
bool WriteStoredPassword(const QString& password);

}  // namespace varnolt::app
