#pragma once

#include <QString>
#include <optional>

namespace varnolt::app {

// The Oracle password lives in the desktop secret store, never in the settings file, one
// entry per login: a password is only ever given back for the service identifier and
// user name it was stored with. Every call waits a few seconds at most.

// How the secret store took a call.
enum class SecretStoreAnswer {
  Answered,       // it did what was asked
  NoSecretStore,  // there is none on this desktop: nothing can be remembered
  NoAnswer,       // it refused, failed, or did not answer in time; it may still hold the entry
};

struct PasswordLookup {
  SecretStoreAnswer answer = SecretStoreAnswer::NoAnswer;
  std::optional<QString> password;  // set when the store answered and holds one for the login
};

PasswordLookup ReadStoredPassword(const QString& serviceId, const QString& user);
SecretStoreAnswer WriteStoredPassword(const QString& serviceId, const QString& user, const QString& password);

// The key of a login's entry, "user@SID"; a "%" or "@" inside either part is written as
// its %XX code, so no two logins share a key.
QString StoredPasswordKey(const QString& serviceId, const QString& user);

}  // namespace varnolt::app
