#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QTest>

#include "app/password_store.h"
#include "app/secret_store_control.h"
#include "app/settings.h"
#include "oracle/identifier.h"
#include "support/app_sandbox.h"
#include "support/standin.h"
#include "ui/form1.h"
#include "ui/form2.h"
#include "ui/page_pointer.h"
#include "ui/pages.h"
#include "ui/splash.h"

namespace varnolt::ui {
namespace {

using test::ScriptedDialogs;

QLineEdit* field(const char* name) { return form1().findChild<QLineEdit*>(name); }
QListWidget* joinList(const char* name) { return form2().findChild<QListWidget*>(name); }

QStringList entries(QListWidget* list) {
  QStringList texts;
  for (int i = 0; i < list->count(); ++i) texts << list->item(i)->text();
  return texts;
}

// Makes the path a file that exists but that no one can open for reading. A file
// without permissions stops every user but root; for root the path links to a write-only
// attribute of the kernel, which refuses every reader. False when neither works here.
bool MakeUnreadableFile(const QString& path) {
  QDir().mkpath(QFileInfo(path).path());
  {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    file.write("QWidget { color: red; }");
  }
  QFile::setPermissions(path, {});
  if (!QFile(path).open(QIODevice::ReadOnly)) return true;
  QFile::remove(path);
  for (const char* attribute : {"/sys/bus/platform/uevent", "/sys/bus/cpu/uevent", "/sys/bus/pci/rescan"}) {
    if (QFileInfo(attribute).isFile() && !QFile(attribute).open(QIODevice::ReadOnly)) {
      return QFile::link(attribute, path);
    }
  }
  return false;
}

// A user that may log in but not read the catalogue: the connection check succeeds and
// the join page's table lists cannot be filled.
class UserWithoutCatalogue {
 public:
  UserWithoutCatalogue() {
    test::StandinConnection().execute("CREATE ROLE " + oracle::QuoteOracleName(name_) + " LOGIN PASSWORD '" +
                                      kPassword + "'");
  }
  ~UserWithoutCatalogue() {
    try {
      test::StandinConnection().execute("DROP ROLE IF EXISTS " + oracle::QuoteOracleName(name_));
    } catch (...) {
      // The role is in a throwaway server; a failed clean-up harms nothing.
    }
  }
  UserWithoutCatalogue(const UserWithoutCatalogue&) = delete;
  UserWithoutCatalogue& operator=(const UserWithoutCatalogue&) = delete;

  core::Login login() const { return {test::StandinLogin().serviceId, name_, kPassword}; }

 private:
  static constexpr const char* kPassword = "no-catalogue";
  std::string name_ = test::UniqueName("nocatalogue");
};

class StartupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    connection_.execute("CREATE TABLE " + oracle::QuoteOracleName(table_) + " (id integer)");
  }
  void TearDown() override {
    splash().setWait({});
    for (const core::Login& login : stored_) {
      test::ForgetStoredPassword(QString::fromStdString(login.serviceId), QString::fromStdString(login.user));
    }
  }

  // Saves the login as the window does: its SID and user in the settings, its password in
  // the secret store.
  void store(const core::Login& login) {
    save(login);
    storePassword(login);
  }

  static void showActive() {
    form1().show();
    QApplication::setActiveWindow(&form1());
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form1()));
  }

  static void save(const core::Login& login) {
    app::WriteSetting(app::kSettingsApplication, app::kSettingsSection, "OracleSID", QString::fromStdString(login.serviceId));
    app::WriteSetting(app::kSettingsApplication, app::kSettingsSection, "OracleUser", QString::fromStdString(login.user));
  }

  void storePassword(const core::Login& login) {
    stored_.push_back(login);
    ASSERT_EQ(app::WriteStoredPassword(QString::fromStdString(login.serviceId), QString::fromStdString(login.user),
                                       QString::fromStdString(login.password)),
              app::SecretStoreAnswer::Answered);
  }

  // The stored password of a login, as a later start would find it.
  static std::optional<QString> storedPassword(const core::Login& login) {
    return app::ReadStoredPassword(QString::fromStdString(login.serviceId), QString::fromStdString(login.user)).password;
  }

  static void type(const core::Login& login) {
    field("Text1")->setText(QString::fromStdString(login.serviceId));
    field("Text2")->setText(QString::fromStdString(login.user));
    field("Text3")->setText(QString::fromStdString(login.password));
  }

  test::AppSandbox sandbox_;
  db::OdbcConnection connection_ = test::StandinConnection();
  std::string table_ = test::UniqueName("startup");
  test::DroppedAtEnd cleanup_{table_};
  std::vector<core::Login> stored_;
};

TEST_F(StartupTest, FirstRunShowsAnEmptyLoginPageWithoutConnecting) {
  form1().Form_Load();
  EXPECT_TRUE(form1().isVisible());
  EXPECT_EQ(form1().windowTitle(), "Varnolt");
  for (const char* name : {"Text1", "Text2", "Text3"}) EXPECT_EQ(field(name)->text(), "") << name;
  EXPECT_EQ(field("Text3")->placeholderText(), "") << "a secret store is there";
  EXPECT_TRUE(sandbox_.dialogs.boxes.empty());
}

TEST_F(StartupTest, AStoredLoginThatConnectsOpensOnTheJoinPage) {
  store(test::StandinLogin());
  form1().Form_Load();
  EXPECT_FALSE(form1().isVisible());
  ASSERT_TRUE(form2().isVisible());
  EXPECT_TRUE(entries(joinList("List1")).contains(QString::fromStdString(table_)));
  EXPECT_EQ(entries(joinList("List1")), entries(joinList("List3")));
  EXPECT_EQ(field("Text2")->text().toStdString(), test::StandinLogin().user);
  EXPECT_TRUE(sandbox_.dialogs.boxes.empty());
}

TEST_F(StartupTest, AStoredLoginThatCannotOpenOnTheJoinPageShowsTheLoginPageSilently) {
  const core::Login good = test::StandinLogin();
  core::Login wrongPassword = good, emptyUser = good, blankUser = good;
  wrongPassword.password = "not-" + good.password;
  emptyUser.user = "";
  blankUser.user = " ";  // counts as filled in: the attempt is made, and fails
  for (const core::Login& login : {wrongPassword, emptyUser, blankUser}) {
    DestroyPages();
    store(login);
    form1().Form_Load();
    EXPECT_TRUE(form1().isVisible());
    EXPECT_EQ(field("Text2")->text().toStdString(), login.user);
    EXPECT_EQ(field("Text3")->text().toStdString(), login.password);
  }
  EXPECT_TRUE(sandbox_.dialogs.boxes.empty());
}

// The join page shows itself even when its first load fails; the login page then stays
// hidden, so one page is up, and the failure is told in a plain box.
TEST_F(StartupTest, AJoinPageThatFailsItsFirstLoadIsTheOnePageShown) {
  const UserWithoutCatalogue user;
  store(user.login());
  form1().Form_Load();
  EXPECT_TRUE(form2().isVisible());
  EXPECT_FALSE(form1().isVisible());
  EXPECT_FALSE(splash().isVisible());
  ASSERT_EQ(sandbox_.dialogs.boxes.size(), 1u) << testing::PrintToString(sandbox_.dialogs.texts());
  const ScriptedDialogs::Box& box = sandbox_.dialogs.boxes[0];
  EXPECT_EQ(box.kind, ScriptedDialogs::Kind::Message);
  EXPECT_EQ(box.title, "Varnolt");
  EXPECT_NE(box.text.find("user_tables"), std::string::npos) << box.text;
}

// A skin that cannot be read is told, and every later step still runs: the splash, the
// saved login and the move on to the join page.
TEST_F(StartupTest, AnUnreadableSkinIsToldAndTheRestOfTheStartUpStillRuns) {
  const QDir program(sandbox_.programFolder());
  if (!MakeUnreadableFile(program.filePath("x/o.cjs"))) GTEST_SKIP() << "no file can be made unreadable here";
  program.mkpath("Splash");
  QImage picture(300, 200, QImage::Format_RGB32);
  picture.fill(Qt::white);
  ASSERT_TRUE(picture.save(program.filePath("Splash/start.png")));
  bool splashShown = false;
  splash().setWait([&](double) { splashShown = true; });
  store(test::StandinLogin());

  form1().Form_Load();

  EXPECT_TRUE(splashShown);
  EXPECT_EQ(field("Text1")->text().toStdString(), test::StandinLogin().serviceId);
  EXPECT_EQ(field("Text2")->text().toStdString(), test::StandinLogin().user);
  EXPECT_EQ(field("Text3")->text().toStdString(), test::StandinLogin().password);
  EXPECT_TRUE(form2().isVisible());
  EXPECT_FALSE(form1().isVisible());
  EXPECT_TRUE(entries(joinList("List1")).contains(QString::fromStdString(table_)));
  ASSERT_EQ(sandbox_.dialogs.boxes.size(), 1u) << testing::PrintToString(sandbox_.dialogs.texts());
  EXPECT_EQ(sandbox_.dialogs.boxes[0].title, "Varnolt");
  EXPECT_NE(sandbox_.dialogs.boxes[0].text.find("Could not read the skin"), std::string::npos)
      << sandbox_.dialogs.boxes[0].text;
}

TEST_F(StartupTest, NextMovesOnOnlyWithALoginThatConnects) {
  form1().Form_Load();
  core::Login login = test::StandinLogin();
  login.password += "x";
  type(login);
  form1().PushButton3_Click();
  EXPECT_TRUE(form1().isVisible());
  EXPECT_TRUE(sandbox_.dialogs.boxes.empty());

  type(test::StandinLogin());
  form1().PushButton3_Click();
  EXPECT_FALSE(form1().isVisible());
  ASSERT_TRUE(form2().isVisible());
  // The page loads twice on its first showing; the lists hold each table once.
  EXPECT_EQ(entries(joinList("List1")).count(QString::fromStdString(table_)), 1);
}

TEST_F(StartupTest, BackThenNextRefillsTheTableListsWithoutSelection) {
  type(test::StandinLogin());
  form1().PushButton3_Click();
  joinList("List1")->setCurrentRow(0);
  form2().PushButton5_Click();
  EXPECT_TRUE(form1().isVisible());
  EXPECT_FALSE(form2().isVisible());

  const std::string later = test::UniqueName("startup_later");
  test::DroppedAtEnd laterCleanup(later);
  connection_.execute("CREATE TABLE " + oracle::QuoteOracleName(later) + " (id integer)");
  form1().PushButton3_Click();
  EXPECT_TRUE(entries(joinList("List1")).contains(QString::fromStdString(later)));
  EXPECT_EQ(joinList("List1")->selectedItems().size(), 0);
  EXPECT_EQ(entries(joinList("List1")).count(QString::fromStdString(table_)), 1);
}

TEST_F(StartupTest, TestConnectionSaysWhetherTheLoginConnects) {
  const core::Login good = test::StandinLogin();
  core::Login wrongPassword = good, unreachable = good;
  wrongPassword.password = "not-" + good.password;
  unreachable.serviceId = "127.0.0.9";
  struct Case {
    core::Login login;
    std::string message;
  };
  const std::string failure = "Could not connect. Please check with your administrator.";
  for (const Case& c : {Case{good, "Connection successful."}, Case{wrongPassword, failure}, Case{unreachable, failure},
                        Case{core::Login{}, failure}}) {
    sandbox_.dialogs.boxes.clear();
    type(c.login);
    form1().PushButton5_Click();
    ASSERT_EQ(sandbox_.dialogs.boxes.size(), 1u);
    EXPECT_EQ(sandbox_.dialogs.boxes[0].text, c.message);
    EXPECT_EQ(sandbox_.dialogs.boxes[0].title, "Varnolt");
    EXPECT_EQ(sandbox_.dialogs.boxes[0].icon, core::MessageIcon::None);
    EXPECT_EQ(PagePointer(&form1()), Pointer::Default);
  }
}

TEST_F(StartupTest, TheSettingsFileKeepsTheLoginButNeverThePassword) {
  stored_.push_back({"ZEPH", "scott", ""});
  form1().Form_Load();
  form1().show();
  field("Text1")->setFocus();
  QTest::keyClicks(field("Text1"), "ZEPH");
  QTest::keyClicks(field("Text2"), "scott");
  QTest::keyClicks(field("Text3"), "secret-tiger");
  EXPECT_EQ(app::ReadSetting(app::kSettingsApplication, app::kSettingsSection, "OracleSID"), "ZEPH");
  EXPECT_EQ(app::ReadSetting(app::kSettingsApplication, app::kSettingsSection, "OracleUser"), "scott");
  form1().login();  // every connection attempt remembers the password first
  EXPECT_EQ(storedPassword({"ZEPH", "scott", ""}), std::optional<QString>("secret-tiger"));
  EXPECT_FALSE(sandbox_.settingsFileText().contains("secret-tiger"));
  EXPECT_FALSE(sandbox_.settingsFileText().contains("OraclePassword"));
}

// Two logins on one server, each with its password stored: each is restored with its own,
// a change of user in the window brings that user's, and a login with none stored gets
// an empty field, never another login's password.
TEST_F(StartupTest, EachLoginIsRestoredWithItsOwnPasswordOnly) {
  const core::Login a = test::StandinLogin();
  const core::Login b{a.serviceId, test::UniqueName("nobody"), "b-secret"};
  const core::Login c{a.serviceId, test::UniqueName("unknown"), ""};
  storePassword(a);
  store(b);

  form1().Form_Load();
  EXPECT_TRUE(form1().isVisible()) << "b does not connect";
  EXPECT_EQ(field("Text3")->text(), "b-secret");
  EXPECT_EQ(form1().login().password, "b-secret");

  // The user types a's name over b's and moves on with the keyboard.
  showActive();
  field("Text2")->setFocus();
  field("Text2")->selectAll();
  QTest::keyClicks(field("Text2"), QString::fromStdString(a.user));
  EXPECT_EQ(field("Text3")->text(), "b-secret") << "nothing changes while the user types";
  QTest::keyClick(field("Text2"), Qt::Key_Tab);
  EXPECT_EQ(field("Text3")->text().toStdString(), a.password);
  form1().PushButton3_Click();
  ASSERT_TRUE(form2().isVisible());
  form2().PushButton5_Click();  // "< Back"

  field("Text2")->setText(QString::fromStdString(c.user));
  const core::Login sent = form1().login();
  EXPECT_EQ(sent.user, c.user);
  EXPECT_EQ(sent.password, "") << "a's password went with c";
  EXPECT_EQ(field("Text3")->text(), "");
  EXPECT_EQ(storedPassword(c), std::nullopt) << "an empty field restored for c is no password of c's";

  // The next starts: c has none, so no move on; a's own opens the join page.
  for (const auto& [login, password, joinPage] :
       {std::tuple{c, std::string(), false}, std::tuple{a, a.password, true}, std::tuple{b, b.password, false}}) {
    DestroyPages();
    save(login);
    form1().Form_Load();
    EXPECT_EQ(field("Text3")->text().toStdString(), password) << login.user;
    EXPECT_EQ(form2().isVisible(), joinPage) << login.user;
  }
  EXPECT_EQ(storedPassword(a), std::optional<QString>(QString::fromStdString(a.password)));
  EXPECT_EQ(storedPassword(b), std::optional<QString>("b-secret"));
  EXPECT_TRUE(sandbox_.dialogs.boxes.empty()) << testing::PrintToString(sandbox_.dialogs.texts());
}

// A password the user types goes to the login in the fields when it is stored, and only
// a change of the user's own is stored.
TEST_F(StartupTest, ATypedPasswordIsStoredForTheLoginItWasTypedFor) {
  const core::Login a{"ZEPH_Typed", "scott", "tiger"};
  const core::Login b{"ZEPH_Typed", "adams", "wood"};
  stored_ = {a, b};
  form1().Form_Load();
  showActive();
  field("Text1")->setFocus();
  QTest::keyClicks(field("Text1"), "ZEPH_Typed");
  QTest::keyClick(field("Text1"), Qt::Key_Tab);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);  // past "?"
  QTest::keyClicks(field("Text2"), "scott");
  QTest::keyClick(field("Text2"), Qt::Key_Tab);
  QTest::keyClicks(field("Text3"), "tiger");
  QTest::keyClick(field("Text3"), Qt::Key_Tab);
  EXPECT_EQ(storedPassword(a), std::optional<QString>("tiger"));

  // A password typed before the user name waits for the login to be complete.
  field("Text2")->setFocus();
  QCoreApplication::processEvents();  // the whole name is selected
  QTest::keyClick(field("Text2"), Qt::Key_Delete);
  field("Text3")->setFocus();
  QTest::keyClicks(field("Text3"), "wood");
  QTest::keyClick(field("Text3"), Qt::Key_Tab);
  field("Text2")->setFocus();
  QTest::keyClicks(field("Text2"), "adams");
  EXPECT_EQ(form1().login().password, "wood");
  EXPECT_EQ(storedPassword(b), std::optional<QString>("wood"));
  EXPECT_EQ(storedPassword(a), std::optional<QString>("tiger"));
  EXPECT_EQ(storedPassword({"ZEPH_Typed", "", ""}), std::nullopt);
}

// A secret store that does not answer in time leaves the field empty, and nothing the
// user does without typing a password replaces the one it holds.
TEST_F(StartupTest, AStoreThatDoesNotAnswerKeepsItsPassword) {
  const core::Login login = test::StandinLogin();
  store(login);
  {
    const test::PausedSecretStore paused;
    if (!paused.paused()) GTEST_SKIP() << "not the test script's secret store";
    form1().Form_Load();
    EXPECT_TRUE(form1().isVisible());
    EXPECT_EQ(field("Text3")->text(), "");
    EXPECT_EQ(field("Text3")->placeholderText(), "") << "the store is there, only slow";
    showActive();
    field("Text3")->setFocus();
    QTest::keyClick(field("Text3"), Qt::Key_Tab);
    field("Text1")->setFocus();
    form1().PushButton3_Click();
    form1().PushButton5_Click();
    EXPECT_TRUE(form1().isVisible());
  }
  // Once going again the store would first carry out any write sent while it stood.
  EXPECT_EQ(storedPassword(login), std::optional<QString>(QString::fromStdString(login.password)));
  ASSERT_EQ(sandbox_.dialogs.boxes.size(), 1u);
  EXPECT_EQ(sandbox_.dialogs.boxes[0].text, "Could not connect. Please check with your administrator.");
}

// The one entry of earlier versions cannot be told to belong to any login: it is left
// alone, and no login is given it.
TEST_F(StartupTest, TheEarlierSingleEntryIsGivenToNoLogin) {
  const core::Login login = test::StandinLogin();
  save(login);
  const auto tool = [](const QStringList& arguments, const QByteArray& input = {}) {
    QProcess process;
    process.start("secret-tool", arguments);
    process.write(input);
    process.closeWriteChannel();
    EXPECT_TRUE(process.waitForFinished(10000));
    return process.readAllStandardOutput();
  };
  const QStringList entry{"server", "Pellamor/Varnolt", "user", "OraclePassword", "type", "plaintext"};
  tool(QStringList{"store", "--label=Pellamor/Varnolt"} + entry, QByteArray::fromStdString(login.password));

  form1().Form_Load();
  EXPECT_TRUE(form1().isVisible());
  EXPECT_EQ(field("Text3")->text(), "");
  EXPECT_EQ(tool(QStringList{"lookup"} + entry).toStdString(), login.password);
  tool(QStringList{"clear"} + entry);
}

}  // namespace
}  // namespace varnolt::ui
