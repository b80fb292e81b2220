/*
 * Builds the modal dialog that asks for the login of a second database and turns the button that
 * closes it into a SecondLoginChoice. The constructor lays out the controls, then fills the fields
 * from the current second login or from saved settings and puts the focus in one of them. Test
 * checks the typed login; OK accepts it only after it connects; the other button picks the first
 * login. The three fields are shared with a LoginFields object, which builds the typed login and
 * restores the password, and the dialog's event filter tells it when a field loses focus.
 * AskSecondLogin runs the dialog and returns choice_, which stays Cancel unless OK or the
 * first-login button set it.
 */
#include "ui/second_login_dialog.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "app/settings.h"
#include "ui/connection_test.h"
#include "ui/login_fields.h"
#include "ui/page_controls.h"
#include "ui/twips.h"

namespace varnolt::ui {
namespace {

// The second login's own entries, beside the login page's.
constexpr const char* kServiceIdKey = "SecondDatabase/SID";
constexpr const char* kUserKey = "SecondDatabase/User";

// Saved and Save use the program's own application name and section, so these two keys sit beside
// its other settings.
QString Saved(const char* key) { return app::ReadSetting(app::kSettingsApplication, app::kSettingsSection, key); }

void Save(const char* key, const QString& text) {
  app::WriteSetting(app::kSettingsApplication, app::kSettingsSection, key, text);
}

}  // namespace

SecondLoginDialog::SecondLoginDialog(QWidget* parent, const std::optional<core::Login>& current) : QDialog(parent) {
  setObjectName("SecondLoginDialog");
  setWindowTitle("Table 2 from another database");
  buildControls();
  // Without a current second login, table 2 already uses the first login, so this button starts
  // disabled.
  useFirstButton_->setEnabled(current.has_value());
  // restoreLogin writes into the fields and loginFields_, so it must run after buildControls has
  // created them.
  restoreLogin(current);
}

void SecondLoginDialog::buildControls() {
  setFont(PageFont());
  auto* grid = new QGridLayout(this);
  // The dialog keeps the size its layout asks for, and the user cannot resize it.
  grid->setSizeConstraint(QLayout::SetFixedSize);
  // Each call puts a label in column 0 and its line edit in column 1 of the given row. A width of
  // 4500 twips is 300 pixels at 96 dpi (4500 × 96 / 1440).
  const auto addField = [&](int row, const char* labelName, const QString& caption, const char* fieldName) {
    QLabel* label = MakeLabel(this, labelName, caption);
    auto* field = MakeControl<QLineEdit>(this, fieldName);
    field->setMinimumWidth(TwipsToPixels(4500, this));
    LabelControl(label, field);
    grid->addWidget(label, row, 0);
    grid->addWidget(field, row, 1);
    return field;
  };
  serviceIdField_ = addField(0, "ServiceIdLabel", "SID:", "ServiceIdField");
  userField_ = addField(1, "UserLabel", "User:", "UserField");
  passwordField_ = addField(2, "PasswordLabel", "Password:", "PasswordField");
  // LoginFields takes all three fields, so it can only be made after the last addField.
  loginFields_ = new LoginFields(serviceIdField_, userField_, passwordField_);
  // The filter lets eventFilter see each field lose focus.
  for (QLineEdit* field : {serviceIdField_, userField_, passwordField_}) field->installEventFilter(this);

  testButton_ = MakeButton(this, "TestButton", "Test Connection");
  grid->addWidget(testButton_, 3, 1, Qt::AlignLeft);

  useFirstButton_ = MakeButton(this, "UseFirstButton", "Use the login of table 1");
  okButton_ = MakeButton(this, "OkButton", "OK");
  cancelButton_ = MakeButton(this, "CancelButton", "Cancel");
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(useFirstButton_);
  buttons->addStretch();
  buttons->addWidget(okButton_);
  buttons->addWidget(cancelButton_);
  grid->addLayout(buttons, 4, 0, 1, 2);
  // As the default button, OK is pressed by Enter in a field, and that still tests the login
  // before accepting it.
  okButton_->setDefault(true);

  // The tab order follows the controls from top to bottom.
  QWidget::setTabOrder(serviceIdField_, userField_);
  QWidget::setTabOrder(userField_, passwordField_);
  QWidget::setTabOrder(passwordField_, testButton_);
  QWidget::setTabOrder(testButton_, useFirstButton_);
  QWidget::setTabOrder(useFirstButton_, okButton_);
  QWidget::setTabOrder(okButton_, cancelButton_);

  OnClick(testButton_, [this] { testConnection(); });
  OnClick(useFirstButton_, [this] { useFirstLogin(); });
  OnClick(okButton_, [this] { acceptLogin(); });
  // Cancel does not touch choice_, so choice() stays Cancel.
  connect(cancelButton_, &QPushButton::clicked, this, &QDialog::reject);
}

bool SecondLoginDialog::eventFilter(QObject* watched, QEvent* event) {
  // Focus loss is only reported to loginFields_. The event still goes on to QDialog's own filter,
  // so watching it does not swallow it.
  if (event->type() == QEvent::FocusOut) loginFields_->focusLeft(watched);
  return QDialog::eventFilter(watched, event);
}

// The login in use now, with the password it connected with when the secret store has
// none for it; else the one last used.
void SecondLoginDialog::restoreLogin(const std::optional<core::Login>& current) {
  if (current) {
    serviceIdField_->setText(QString::fromStdString(current->serviceId));
    userField_->setText(QString::fromStdString(current->user));
    loginFields_->restorePassword(QString::fromStdString(current->password));
  } else {
    serviceIdField_->setText(Saved(kServiceIdKey));
    userField_->setText(Saved(kUserKey));
    loginFields_->restorePassword();
  }
  // The focus goes to the password when SID and user are both filled; for example, a saved SID
  // with no saved user puts the focus in the SID field.
  const bool loginGiven = !serviceIdField_->text().isEmpty() && !userField_->text().isEmpty();
  (loginGiven ? passwordField_ : serviceIdField_)->setFocus();
}

void SecondLoginDialog::testConnection() {
  // Test says so when the login connects. OK below does not, because closing the dialog is its
  // answer.
  TestConnection(this, [this] { return loginFields_->login(); }, {.sayConnected = true, .serverMessage = true});
}

void SecondLoginDialog::acceptLogin() {
  core::Login login;
  // typed both hands the login to TestConnection and keeps a copy, so the choice holds exactly the
  // login that connected.
  const auto typed = [&] { return login = loginFields_->login(); };
  // When the login does not connect, the dialog stays open and nothing is saved.
  if (!TestConnection(this, typed, {.sayConnected = false, .serverMessage = true})) return;
  // Only the SID and the user go to the settings.
  Save(kServiceIdKey, serviceIdField_->text());
  Save(kUserKey, userField_->text());
  choice_ = {SecondLoginChoice::Kind::UseSecond, login};
  accept();
}

void SecondLoginDialog::useFirstLogin() {
  // UseFirst carries an empty login.
  choice_ = {SecondLoginChoice::Kind::UseFirst, {}};
  accept();
}

SecondLoginChoice AskSecondLogin(QWidget* parent, const std::optional<core::Login>& current) {
  SecondLoginDialog dialog(parent, current);
  // The result of exec is not used; choice_ already tells how the dialog was closed.
  dialog.exec();
  return dialog.choice();
}

}  // namespace varnolt::ui
