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

std::optional<std::string> StoredPassword() {
  const std::optional<QString> password = app::ReadStoredPassword();
  if (!password) return std::nullopt;
  return password->toStdString();
}

}  // namespace varnolt::cli
