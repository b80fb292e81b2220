#pragma once

#include <QObject>
#include <optional>
#include <utility>

#include "app/password_store.h"
#include "core/login.h"

class QLineEdit;

namespace varnolt::ui {

// The three fields of an Oracle login (service identifier, user, password) and the
// password's entry in the secret store. The password field is masked and shows the
// password stored for the login in the other two, follows when that login changes, and
// stores what the user typed in it once the field is left. A password the user typed
// stays as typed. Owned by the password field; the page tells it when a field loses the
// focus, from its own event filter, which stops with the page: this object's could still
// be called while the fields themselves are being destroyed.
class LoginFields final : public QObject {
 public:
  LoginFields(QLineEdit* serviceId, QLineEdit* user, QLineEdit* password);

  // Shows the password the secret store holds for the login in the fields now; known,
  // when the store gives none (a password the caller already has for this login).
  void restorePassword(const std::optional<QString>& known = std::nullopt);

  // The login as typed now. Stores a password the user changed first, so every
  // connection attempt leaves it in the secret store under this login.
  core::Login login();

  // One of the page's controls lost the focus.
  void focusLeft(const QObject* control);

 private:
  bool loginComplete() const;
  void showStoredPassword(const app::PasswordLookup& lookup);
  void followLogin();
  void rememberPassword();
  void tellSecretStoreMissing();

  QLineEdit* serviceId_;
  QLineEdit* user_;
  QLineEdit* password_;

  // The login the password field was last restored or stored for (unset while it holds
  // what the user typed), and whether the user typed in it since then.
  std::optional<std::pair<QString, QString>> passwordLogin_;
  bool passwordChanged_ = false;
  bool secretStoreMissingTold_ = false;
};

}  // namespace varnolt::ui
