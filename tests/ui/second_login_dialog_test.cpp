/*
 * Tests the dialog that takes the login for a second database. It is built and shown without its
 * own event loop, driven with real key and mouse events, and then its result and choice() are
 * read. The fixture forgets the stored passwords of both logins before and after each test, so
 * nothing stored by one test reaches another. The sandbox records message boxes and holds the
 * settings. The tests expect first_ and second_ to connect and the altered logins to be refused.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "app/password_store.h"
#include "app/secret_store_control.h"
#include "app/settings.h"
#include "db/db_error.h"
#include "oracle/oracle_connection.h"
#include "support/app_sandbox.h"
#include "support/page_control.h"
#include "support/standin.h"
#include "ui/page_pointer.h"
#include "ui/second_login_dialog.h"

namespace varnolt::ui {
namespace {

using Kind = SecondLoginChoice::Kind;

// Every failure box is expected to hold this text, then a blank line made of two CRLF pairs, then
// the server's own message.
const std::string kCouldNotConnect = "Could not connect. Please check with your administrator.";

std::string setting(const char* key) {
  return app::ReadSetting(app::kSettingsApplication, app::kSettingsSection, key).toStdString();
}

// What the server says to a login that does not connect, as the dialog should pass it on.
std::string ServerRefusal(const core::Login& login) {
  // The expected refusal comes from a fresh attempt with the same login, so the tests never
  // hard-code the server's wording. If the login connects instead, the test is marked failed and
  // an empty string is returned, so the comparisons that use it fail as well.
  try {
    oracle::OpenOracle(login);
  } catch (const db::DbError& refused) {
    return refused.what();
  }
  ADD_FAILURE() << "the login connected";
  return {};
}

class SecondLoginDialogTest : public ::testing::Test {
 protected:
  void SetUp() override { forget(); }
  void TearDown() override { forget(); }

  // The dialog shown as the page would show it, but without waiting in its own loop.
  std::unique_ptr<SecondLoginDialog> open(const std::optional<core::Login>& current = std::nullopt) {
    // show() rather than exec() lets the test go on while the dialog is open. The wait for
    // activation is needed because key clicks and focus checks act on the active window.
    auto dialog = std::make_unique<SecondLoginDialog>(nullptr, current);
    dialog->show();
    QApplication::setActiveWindow(dialog.get());
    EXPECT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
    return dialog;
  }

  static QLineEdit* field(SecondLoginDialog& dialog, const char* name) {
    return test::PageControl<QLineEdit>(dialog, name);
  }
  static void click(SecondLoginDialog& dialog, const char* button) {
    QTest::mouseClick(test::PageControl<QPushButton>(dialog, button), Qt::LeftButton);
  }

  // Types the login as a user does, field by field.
  static void type(SecondLoginDialog& dialog, const core::Login& login) {
    // For each field the steps are focus, select all, then type, so the typed text replaces
    // anything the dialog restored instead of being added to it.
    for (const auto& [name, text] : {std::pair{"ServiceIdField", login.serviceId}, std::pair{"UserField", login.user},
                                     std::pair{"PasswordField", login.password}}) {
      field(dialog, name)->setFocus();
      field(dialog, name)->selectAll();
      QTest::keyClicks(field(dialog, name), QString::fromStdString(text));
    }
  }

  static std::optional<QString> storedPassword(const core::Login& login) {
    const QString serviceId = QString::fromStdString(login.serviceId), user = QString::fromStdString(login.user);
    return app::ReadStoredPassword(serviceId, user).password;
  }

  void forget() {
    // Both logins are cleared because a test may store either one. Clearing in SetUp as well
    // removes anything a broken earlier run left behind.
    for (const core::Login& login : {second_, first_}) {
      test::ForgetStoredPassword(QString::fromStdString(login.serviceId), QString::fromStdString(login.user));
    }
  }

  test::AppSandbox sandbox_;
  core::Login first_ = test::StandinLogin();
  core::Login second_ = test::SecondStandinLogin();
};

// The login of another database that connects is handed back and remembered: its service
// identifier and user in entries of their own, its password in the secret store only, so
// the next opening finds all three.
TEST_F(SecondLoginDialogTest, OkWithALoginThatConnectsReturnsItAndTheNextOpeningRestoresIt) {
  {
    const auto dialog = open();
    for (const char* name : {"ServiceIdField", "UserField", "PasswordField"}) {
      EXPECT_EQ(field(*dialog, name)->text(), "") << name;
    }
    type(*dialog, second_);
    // The field shows one asterisk per character, so an eight-character password shows as eight
    // '*'.
    EXPECT_EQ(field(*dialog, "PasswordField")->displayText(), QString(static_cast<int>(second_.password.size()), '*'));
    click(*dialog, "OkButton");
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(dialog->choice().kind, Kind::UseSecond);
    EXPECT_EQ(dialog->choice().login.serviceId, second_.serviceId);
    EXPECT_EQ(dialog->choice().login.user, second_.user);
    EXPECT_EQ(dialog->choice().login.password, second_.password);
  }
  // Storing the login must raise no box; the recorded texts are printed if one appeared.
  EXPECT_TRUE(sandbox_.dialogs.boxes.empty()) << testing::PrintToString(sandbox_.dialogs.texts());
  EXPECT_EQ(setting("SecondDatabase/SID"), second_.serviceId);
  EXPECT_EQ(setting("SecondDatabase/User"), second_.user);
  EXPECT_EQ(setting("OracleSID"), "") << "the login page's own entries are left alone";
  EXPECT_EQ(setting("OracleUser"), "");
  // The password must not appear anywhere in the settings file, only in the secret store.
  EXPECT_FALSE(sandbox_.settingsFileText().contains(QString::fromStdString(second_.password)));
  EXPECT_EQ(storedPassword(second_), std::optional<QString>(QString::fromStdString(second_.password)));

  // This second dialog opens after the first was destroyed at the end of the block above. All
  // three fields come back from the settings and the store.
  const auto again = open();
  EXPECT_EQ(field(*again, "ServiceIdField")->text().toStdString(), second_.serviceId);
  EXPECT_EQ(field(*again, "UserField")->text().toStdString(), second_.user);
  EXPECT_EQ(field(*again, "PasswordField")->text().toStdString(), second_.password);
  EXPECT_EQ(QApplication::focusWidget(), field(*again, "PasswordField")) << "the one field left to check";
  QTest::keyClick(field(*again, "PasswordField"), Qt::Key_Return);  // Enter is OK
  EXPECT_EQ(again->choice().kind, Kind::UseSecond);
  EXPECT_EQ(again->choice().login.password, second_.password);
}

// A wrong password is told at once with the server's own words, and the user can put it
// right without opening the dialog again.
TEST_F(SecondLoginDialogTest, OkWithAWrongPasswordKeepsTheDialogOpenAndSaysWhatTheServerSaid) {
  core::Login wrong = second_;
  // The "not-" prefix gives a password that surely differs from the right one.
  wrong.password = "not-" + second_.password;
  const auto dialog = open();
  type(*dialog, wrong);
  click(*dialog, "OkButton");
  // The dialog stays open and its choice stays Cancel, so a caller reading choice() finds nothing
  // chosen.
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_EQ(dialog->choice().kind, Kind::Cancel);
  ASSERT_EQ(sandbox_.dialogs.boxes.size(), 1u);
  const test::ScriptedDialogs::Box& box = sandbox_.dialogs.boxes[0];
  EXPECT_EQ(box.text, kCouldNotConnect + "\r\n\r\n" + ServerRefusal(wrong));
  // The wrong password must not be echoed in the box.
  EXPECT_EQ(box.text.find(wrong.password), std::string::npos) << box.text;
  EXPECT_EQ(box.title, "Varnolt");
  EXPECT_EQ(PagePointer(dialog.get()), Pointer::Default);
  EXPECT_EQ(setting("SecondDatabase/SID"), "") << "a login that does not connect is not remembered";

  field(*dialog, "PasswordField")->setFocus();
  field(*dialog, "PasswordField")->selectAll();
  // Only the password is typed again; the service identifier and user stay from the first try.
  QTest::keyClicks(field(*dialog, "PasswordField"), QString::fromStdString(second_.password));
  click(*dialog, "OkButton");
  EXPECT_FALSE(dialog->isVisible());
  EXPECT_EQ(dialog->choice().kind, Kind::UseSecond);
  EXPECT_EQ(dialog->choice().login.password, second_.password);
  // Still one box: the OK that succeeds adds none.
  EXPECT_EQ(sandbox_.dialogs.boxes.size(), 1u);
  EXPECT_EQ(storedPassword(second_), std::optional<QString>(QString::fromStdString(second_.password)));
}

TEST_F(SecondLoginDialogTest, TestConnectionSaysWhetherTheLoginConnectsAndTheDialogStaysOpen) {
  core::Login wrong = second_, unreachable = second_;
  wrong.password = "not-" + second_.password;
  // This service identifier must fail to connect. As with the wrong password, its expected refusal
  // is taken from OpenOracle.
  unreachable.serviceId = "127.0.0.9";
  const struct {
    core::Login login;
    std::string message;
  } cases[] = {
      {second_, "Connection successful."},
      {first_, "Connection successful."},
      {wrong, kCouldNotConnect + "\r\n\r\n" + ServerRefusal(wrong)},
      {unreachable, kCouldNotConnect + "\r\n\r\n" + ServerRefusal(unreachable)},
  };
  const auto dialog = open();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.login.serviceId + " " + c.login.user);
    // The boxes are cleared on each round so that exactly one box per click is counted.
    sandbox_.dialogs.boxes.clear();
    type(*dialog, c.login);
    click(*dialog, "TestButton");
    ASSERT_EQ(sandbox_.dialogs.boxes.size(), 1u);
    EXPECT_EQ(sandbox_.dialogs.boxes[0].text, c.message);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(PagePointer(dialog.get()), Pointer::Default);
  }
  // After all four cases the choice is still Cancel and nothing was saved: Test neither accepts
  // nor remembers.
  EXPECT_EQ(dialog->choice().kind, Kind::Cancel);
  EXPECT_EQ(setting("SecondDatabase/SID"), "");
}

// Cancel, Esc and closing the window change nothing; "Use the login of table 1" is a
// choice of its own, offered only while a second login is in use.
TEST_F(SecondLoginDialogTest, CancelChangesNothingAndUseTheFirstLoginIsAChoiceOfItsOwn) {
  // Three ways of dismissing the dialog. Each one runs on a fresh dialog opened with second_ as
  // the current login.
  const std::function<void(SecondLoginDialog&)> cancels[] = {
      [](SecondLoginDialog& dialog) { click(dialog, "CancelButton"); },
      [](SecondLoginDialog& dialog) { QTest::keyClick(field(dialog, "UserField"), Qt::Key_Escape); },
      [](SecondLoginDialog& dialog) { dialog.close(); },
  };
  for (const auto& cancel : cancels) {
    const auto dialog = open(second_);
    EXPECT_EQ(field(*dialog, "ServiceIdField")->text().toStdString(), second_.serviceId);
    EXPECT_EQ(field(*dialog, "UserField")->text().toStdString(), second_.user);
    EXPECT_EQ(field(*dialog, "PasswordField")->text().toStdString(), second_.password)
        << "the password in use, though the secret store holds none";
    // first_ is typed over the fields before cancelling, to show that the edits are dropped.
    type(*dialog, first_);
    cancel(*dialog);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->choice().kind, Kind::Cancel);
  }
  // Neither the typed login nor the current one was written.
  EXPECT_EQ(setting("SecondDatabase/SID"), "");
  EXPECT_EQ(setting("SecondDatabase/User"), "");

  const auto dialog = open(second_);
  click(*dialog, "UseFirstButton");
  EXPECT_FALSE(dialog->isVisible());
  EXPECT_EQ(dialog->choice().kind, Kind::UseFirst);
  // A dialog opened without a current login has this button disabled. The dialog returned by
  // open() lives until the end of the full expression.
  EXPECT_FALSE(test::PageControl<QPushButton>(*open(), "UseFirstButton")->isEnabled())
      << "nothing to go back from without a second login";
  EXPECT_TRUE(sandbox_.dialogs.boxes.empty()) << testing::PrintToString(sandbox_.dialogs.texts());
}

TEST_F(SecondLoginDialogTest, TabRunsThroughTheFieldsAndButtonsInVisualOrder) {
  const auto dialog = open(second_);
  EXPECT_EQ(dialog->windowTitle(), "Table 2 from another database");
  field(*dialog, "ServiceIdField")->setFocus();
  QStringList order{QApplication::focusWidget()->objectName()};
  // Seven Tab presses visit every control and wrap around, so the eighth name in the list equals
  // the first.
  for (int i = 0; i < 7; ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    order << QApplication::focusWidget()->objectName();
  }
  EXPECT_EQ(order, (QStringList{"ServiceIdField", "UserField", "PasswordField", "TestButton", "UseFirstButton",
                                "OkButton", "CancelButton", "ServiceIdField"}));
}

}  // namespace
}  // namespace varnolt::ui
