#include "cli/saved_login.h"

#include "app/password_store.h"
#include "app/settings.h"

namespace varnolt::cli {
namespace {

std::string Saved(const char* key) {
  return app::ReadSetting(app::kSettingsApplication, app::kSettingsSection, key).toStdString();
}

}  // namespace

std::string SavedServiceId() { return Saved("OracleSID"); }
std::string SavedUser() { return Saved("OracleUser"); }

std::optional<std::string> StoredPassword(const std::string& serviceId, const std::string& user) {
  const app::PasswordLookup lookup =
      app::ReadStoredPassword(QString::fromStdString(serviceId), QString::fromStdString(user));
  if (!lookup.password) return std::nullopt;
  return lookup.password->toStdString();
}

}  // namespace varnolt::cli
