#include "ui/login_fields.h"

#include <QLineEdit>

namespace varnolt::ui {

LoginFields::LoginFields(QLineEdit* serviceId, QLineEdit* user, QLineEdit* password)
    : QObject(password), serviceId_(serviceId), user_(user), password_(password) {
  password_->setEchoMode(QLineEdit::Password);
  password_->setStyleSheet("QLineEdit { lineedit-password-character: 42; }");  // "*", whatever the style's own mask
  // Only the user's own edits: the text restored from the secret store is not a change.
  connect(password_, &QLineEdit::textEdited, this, [this] {
    passwordChanged_ = true;
    passwordLogin_.reset();
  });
}

void LoginFields::focusLeft(const QObject* control) {
  if (control == password_) rememberPassword();
  if (control == serviceId_ || control == user_) followLogin();
}

// Asked even for an incomplete login: the answer also tells whether there is a store.
void LoginFields::restorePassword(const std::optional<QString>& known) {
  app::PasswordLookup lookup = app::ReadStoredPassword(serviceId_->text(), user_->text());
  if (!lookup.password) lookup.password = known;
  showStoredPassword(lookup);
}

bool LoginFields::loginComplete() const { return !serviceId_->text().isEmpty() && !user_->text().isEmpty(); }

// Shows the password the secret store gave for the login in the first two fields: an
// empty field when it holds none or did not say.
void LoginFields::showStoredPassword(const app::PasswordLookup& lookup) {
  if (lookup.answer == app::SecretStoreAnswer::NoSecretStore) tellSecretStoreMissing();
  password_->setText(lookup.password.value_or(QString()));
  passwordLogin_.emplace(serviceId_->text(), user_->text());
  passwordChanged_ = false;
}

// A stored password goes with its own login only: once the login changes, the field shows
// the new login's. A password the user typed stays as typed.
void LoginFields::followLogin() {
  if (!passwordLogin_ || *passwordLogin_ == std::pair(serviceId_->text(), user_->text())) return;
  showStoredPassword(loginComplete() ? app::ReadStoredPassword(serviceId_->text(), user_->text())
                                     : app::PasswordLookup{app::SecretStoreAnswer::Answered, std::nullopt});
}

// The secret store is written when the password is done with, not per keystroke (every
// write rewrites the keyring and may ask the user to unlock it), and only with what the
// user typed: a field left empty by a store that did not answer must not overwrite the
// password it holds. One attempt per change: a store that hangs is not waited for again
// at every connection.
void LoginFields::rememberPassword() {
  if (!passwordChanged_ || !loginComplete()) return;
  passwordChanged_ = false;
  const app::SecretStoreAnswer answer = app::WriteStoredPassword(serviceId_->text(), user_->text(), password_->text());
  if (answer == app::SecretStoreAnswer::Answered) passwordLogin_.emplace(serviceId_->text(), user_->text());
  if (answer == app::SecretStoreAnswer::NoSecretStore) tellSecretStoreMissing();
}

// Said in the password field itself, where it is seen while the field is empty, and in
// its tool tip: no box to dismiss, nothing on the page moves.
void LoginFields::tellSecretStoreMissing() {
  if (secretStoreMissingTold_) return;
  secretStoreMissingTold_ = true;
  password_->setPlaceholderText("Will not be remembered: no secret store");
  password_->setToolTip("This desktop has no secret store, so the password will not be remembered.");
}

core::Login LoginFields::login() {
  followLogin();
  rememberPassword();
  return {serviceId_->text().toStdString(), user_->text().toStdString(), password_->text().toStdString()};
}

}  // namespace varnolt::ui
