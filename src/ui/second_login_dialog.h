#pragma once

#include <QDialog>
#include <optional>

#include "core/login.h"

class QLineEdit;
class QPushButton;

namespace varnolt::ui {

class LoginFields;

// What the user chose for reading table 2.
struct SecondLoginChoice {
  enum class Kind {
    Cancel,     // nothing changes
    UseFirst,   // table 2 is read with the login of table 1 again
    UseSecond,  // table 2 is read with login, which connected
  };
  Kind kind = Kind::Cancel;
  core::Login login;  // set only with UseSecond
};

// The modal dialog that asks for the login of another database to read table 2 from.
// It opens with the current second login, or else the one last used; the password comes
// from the secret store as on the login page. OK connects first: a login that does not
// connect is told with the server's message and the dialog stays open. A login that
// connects is remembered for the next time, its password in the secret store only.
class SecondLoginDialog final : public QDialog {
  Q_OBJECT

 public:
  // current: the second login in use now, if any; without one there is no "Use the
  // login of table 1", since that is already the case.
  SecondLoginDialog(QWidget* parent, const std::optional<core::Login>& current);

  // The user's choice once the dialog is closed: Cancel unless OK or "Use the login of
  // table 1" closed it.
  const SecondLoginChoice& choice() const { return choice_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void buildControls();
  void restoreLogin(const std::optional<core::Login>& current);
  void testConnection();
  void acceptLogin();
  void useFirstLogin();

  QLineEdit* serviceIdField_;
  QLineEdit* userField_;
  QLineEdit* passwordField_;
  QPushButton* testButton_;
  QPushButton* useFirstButton_;
  QPushButton* okButton_;
  QPushButton* cancelButton_;
  LoginFields* loginFields_;
  SecondLoginChoice choice_;
};

// Shows the dialog over parent and waits for the user's choice.
SecondLoginChoice AskSecondLogin(QWidget* parent, const std::optional<core::Login>& current);

}  // namespace varnolt::ui
