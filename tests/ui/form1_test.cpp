#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <stdexcept>

#include "app/context.h"
#include "app/settings.h"
#include "core/support_addresses.h"
#include "support/app_sandbox.h"
#include "support/page_control.h"
#include "ui/form1.h"
#include "ui/pages.h"
#include "ui/splash.h"

namespace varnolt::ui {
namespace {

using test::ScriptedDialogs;

const std::string kSidHelp =
    "This software works with Oracle 9i or higher.\r\r"
    "The SID is used to identify a particular database. The SID is usually defined in the TNSNAMES.ORA file. "
    "The TNSNAMES.ORA file found in my Oracle 9i folder looks like:\r\n\r\n"
    "ZEPH =\r\n"
    " (DESCRIPTION =\r\n"
    "   (ADDRESS_LIST =\r\n"
    "     (ADDRESS = (PROTOCOL = TCP)(HOST = 192.0.2.10)(PORT = 1521))\r\n"
    "   )\r\n"
    "   (CONNECT_DATA =\r\n"
    "     (SID = ZEPH)\r\n"
    "   )\r\n"
    " )\r\n\r\n"
    "Therefore, my SID would be ZEPH";
const std::string kLargeTextNote = "This software does not support the CLOB and NLOB data type in Oracle.";
const std::string kAccessNote = "You must have Access 2000 or higher installed.";

std::string Report(const std::string& description, const std::string& identifierAndLine) {
  return description + "\r\nin Kestrune11/7/2013." + identifierAndLine +
         "\r\rPlease email screenshot of this message to " + core::kSupportAddress;
}

template <class T = QWidget>
T* control(const char* name) {
  return test::PageControl<T>(form1(), name);
}

QString setting(const char* key) { return app::ReadSetting(app::kSettingsApplication, app::kSettingsSection, key); }

// Scripted boxes where showing the n-th message fails, as a lost display would.
class FailingDialogs final : public core::Dialogs {
 public:
  explicit FailingDialogs(int failingMessage) : failingMessage_(failingMessage) {}
  void showMessage(const std::string& text, const std::string& title, core::MessageIcon icon) override {
    if (++messages_ == failingMessage_) throw std::runtime_error("the box could not be shown");
    shown.showMessage(text, title, icon);
  }
  std::string askText(const std::string& prompt, const std::string& title, const std::string& text) override {
    return shown.askText(prompt, title, text);
  }
  bool askYesNo(const std::string& text, const std::string& title) override { return shown.askYesNo(text, title); }

  ScriptedDialogs shown;

 private:
  int failingMessage_;
  int messages_ = 0;
};

class Form1Test : public ::testing::Test {
 protected:
  void TearDown() override { splash().setWait({}); }

  void showActive() {
    form1().show();
    QApplication::setActiveWindow(&form1());
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form1()));
  }

  test::AppSandbox sandbox_;
};

TEST_F(Form1Test, QuestionMarkShowsTheSidHelpExactly) {
  QTest::mouseClick(control<QPushButton>("PushButton1"), Qt::LeftButton);
  ASSERT_EQ(sandbox_.dialogs.boxes.size(), 1u);
  EXPECT_EQ(sandbox_.dialogs.boxes[0].text, kSidHelp);
  EXPECT_EQ(sandbox_.dialogs.boxes[0].title, "Varnolt");
  EXPECT_EQ(sandbox_.dialogs.boxes[0].icon, core::MessageIcon::None);
}

// From the keyboard alone: Space, Return and Enter each press the button that has the
// focus.
TEST_F(Form1Test, SpaceReturnAndEnterPressTheFocusedButton) {
  showActive();
  auto* button = control<QPushButton>("PushButton1");
  button->setFocus();
  for (const Qt::Key key : {Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter}) QTest::keyClick(button, key);
  ASSERT_EQ(sandbox_.dialogs.boxes.size(), 3u);
  for (const auto& box : sandbox_.dialogs.boxes) EXPECT_EQ(box.text, kSidHelp);
}

TEST_F(Form1Test, HelpShowsTheSidHelpThenTheTwoNotes) {
  QTest::mouseClick(control<QPushButton>("PushButton6"), Qt::LeftButton);
  EXPECT_EQ(sandbox_.dialogs.texts(), (std::vector<std::string>{kSidHelp, kLargeTextNote, kAccessNote}));
  for (const ScriptedDialogs::Box& box : sandbox_.dialogs.boxes) {
    EXPECT_EQ(box.title, "Varnolt");
    EXPECT_EQ(box.icon, core::MessageIcon::None);
  }
}

TEST_F(Form1Test, AHelpBoxThatFailsIsReportedWithItsLineAndTheNextBoxesFollow) {
  const std::string failure = "the box could not be shown";
  const struct {
    void (Form1::*click)();
    int failingMessage;
    std::vector<std::string> shown;
  } cases[] = {
      {&Form1::PushButton1_Click, 1, {Report(failure, "Form1.PushButton1_Click at line 126")}},
      {&Form1::PushButton6_Click, 1, {Report(failure, "Form1.PushButton6_Click at line 126"), kLargeTextNote, kAccessNote}},
      {&Form1::PushButton6_Click, 2, {kSidHelp, Report(failure, "Form1.PushButton6_Click at line 128"), kAccessNote}},
      {&Form1::PushButton6_Click, 3, {kSidHelp, kLargeTextNote, Report(failure, "Form1.PushButton6_Click at line 130")}},
  };
  for (const auto& c : cases) {
    FailingDialogs dialogs(c.failingMessage);
    app::setDialogs(&dialogs);
    (form1().*c.click)();
    app::setDialogs(&sandbox_.dialogs);
    EXPECT_EQ(dialogs.shown.texts(), c.shown) << "failing message " << c.failingMessage;
    for (const ScriptedDialogs::Box& box : dialogs.shown.boxes) {
      if (box.text.find("Kestrune") != std::string::npos) {
        EXPECT_EQ(box.title, "Application Error");
        EXPECT_EQ(box.icon, core::MessageIcon::Exclamation);
      }
    }
  }
}

TEST_F(Form1Test, TheOtherProductButtonOpensItsPageOrReportsWhyNot) {
  auto* button = control<QPushButton>("PushButton4");
  EXPECT_TRUE(button->text().startsWith('&')) << "access key on the first letter";
  QTest::mouseClick(button, Qt::LeftButton);
  EXPECT_EQ(sandbox_.openedPages, QStringList{core::kOtherProductAddress});
  EXPECT_TRUE(sandbox_.dialogs.boxes.empty());

  sandbox_.pagesOpen = false;
  QTest::mouseClick(button, Qt::LeftButton);
  ASSERT_EQ(sandbox_.dialogs.boxes.size(), 1u);
  const ScriptedDialogs::Box& box = sandbox_.dialogs.boxes[0];
  EXPECT_EQ(box.title, "Application Error");
  EXPECT_NE(box.text.find(core::kOtherProductAddress), std::string::npos) << box.text;
  EXPECT_NE(box.text.find("\r\nin Kestrune11/7/2013.Form1.PushButton4_Click at line 100\r\r"), std::string::npos)
      << box.text;
}

TEST_F(Form1Test, TabRunsThroughTheFieldsAndButtonsInPageOrder) {
  showActive();
  control("Text1")->setFocus();
  QStringList order{QApplication::focusWidget()->objectName()};
  for (int i = 0; i < 7; ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    order << QApplication::focusWidget()->objectName();
  }
  EXPECT_EQ(order, (QStringList{"Text1", "PushButton1", "Text2", "Text3", "PushButton5", "PushButton6", "PushButton4",
                                "PushButton3"}));
}

TEST_F(Form1Test, AFieldThatGetsTheFocusSelectsItsWholeTextSoTypingReplacesIt) {
  showActive();
  for (const char* name : {"Text1", "Text2", "Text3"}) control<QLineEdit>(name)->setText("old value");
  control("PushButton1")->setFocus();
  QTest::keyClick(control("PushButton1"), Qt::Key_Tab);  // into Text2 by keyboard
  QCoreApplication::processEvents();
  EXPECT_EQ(control<QLineEdit>("Text2")->selectedText(), "old value");
  QTest::keyClicks(control("Text2"), "scott");
  EXPECT_EQ(control<QLineEdit>("Text2")->text(), "scott");

  QTest::mouseClick(control("Text1"), Qt::LeftButton);  // into Text1 by mouse
  QCoreApplication::processEvents();
  EXPECT_EQ(control<QLineEdit>("Text1")->selectedText(), "old value");
  QTest::keyClicks(control("Text1"), "ZEPH");
  EXPECT_EQ(control<QLineEdit>("Text1")->text(), "ZEPH");
}

TEST_F(Form1Test, EveryChangeOfAFieldIsStoredAtOnce) {
  showActive();
  for (const auto& [name, key] : {std::pair{"Text1", "OracleSID"}, std::pair{"Text2", "OracleUser"}}) {
    auto* field = control<QLineEdit>(name);
    field->setFocus();
    for (const char key_ : QByteArray(" Ab;=")) {
      QTest::keyClick(field, key_);
      EXPECT_EQ(setting(key), field->text()) << name;
    }
    EXPECT_EQ(setting(key), " Ab;=");
    for (int i = 0; i < 5; ++i) QTest::keyClick(field, Qt::Key_Backspace);
    EXPECT_EQ(setting(key), "") << name;
  }
}

TEST_F(Form1Test, ThePasswordIsMaskedAndNeverWrittenToTheSettingsFile) {
  showActive();
  auto* password = control<QLineEdit>("Text3");
  password->setFocus();
  QTest::keyClicks(password, "tiger-secret");
  EXPECT_EQ(password->displayText(), QString(12, '*'));
  QTest::keyClick(password, Qt::Key_Tab);  // leaving the field remembers it, in the secret store
  EXPECT_FALSE(sandbox_.settingsFileText().contains("tiger-secret"));
  EXPECT_FALSE(sandbox_.settingsFileText().contains("OraclePassword"));
}

// The start-up sequence, seen from inside the splash, which it shows before the
// login fields are restored and before the page appears.
TEST_F(Form1Test, StartUpDressesAndCentresThePageBeforeTheSplashAndRestoresTheFieldsAfterIt) {
  const QDir program(sandbox_.programFolder());
  program.mkpath("x");
  program.mkpath("Splash");
  QFile skin(program.filePath("x/o.cjs"));
  ASSERT_TRUE(skin.open(QIODevice::WriteOnly));
  skin.write("QPushButton { font-style: italic; }");
  skin.close();
  QImage picture(300, 200, QImage::Format_RGB32);
  picture.fill(Qt::white);
  ASSERT_TRUE(picture.save(program.filePath("Splash/start.png")));
  app::WriteSetting(app::kSettingsApplication, app::kSettingsSection, "OracleSID", "ZEPH");

  bool splashShown = false;
  splash().setWait([&](double) {
    splashShown = true;
    EXPECT_FALSE(form1().isVisible());
    EXPECT_EQ(form1().windowTitle(), "Varnolt");
    EXPECT_FALSE(form1().windowIcon().isNull());
    EXPECT_EQ(form1().styleSheet(), "QPushButton { font-style: italic; }");
    EXPECT_EQ(form1().palette().color(QPalette::Window), QGuiApplication::palette().color(QPalette::Button));
    const QRect screen = form1().screen()->geometry();
    const QSize outer = form1().frameGeometry().size();
    EXPECT_EQ(form1().frameGeometry().topLeft(),
              QPoint(screen.x() + (screen.width() - outer.width()) / 2, screen.y() + (screen.height() - outer.height()) / 2));
    EXPECT_EQ(control<QLineEdit>("Text1")->text(), "");
  });
  form1().Form_Load();
  EXPECT_TRUE(splashShown);
  EXPECT_TRUE(form1().isVisible());
  EXPECT_EQ(control<QLineEdit>("Text1")->text(), "ZEPH");
  EXPECT_TRUE(sandbox_.dialogs.boxes.empty());
}

TEST_F(Form1Test, WithoutASkinTheLoginPageIsWhite) {
  splash().setWait([](double) { ADD_FAILURE() << "a splash without a picture"; });
  form1().Form_Load();
  EXPECT_TRUE(form1().styleSheet().isEmpty());
  for (QWidget* surface : {static_cast<QWidget*>(&form1()), control("Frame1"), control("Frame2"), control("Label1"), control("Label2"),
                           control("Label4")}) {
    EXPECT_EQ(surface->palette().color(QPalette::Window), QColor(Qt::white)) << surface->objectName().toStdString();
    EXPECT_TRUE(surface->autoFillBackground()) << surface->objectName().toStdString();
  }
}

}  // namespace
}  // namespace varnolt::ui
