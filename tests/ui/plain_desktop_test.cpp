/*
 * Runs the whole program from the login page to a finished join once for each bus setup. Each run
 * happens in a child process, so the changed settings path and bus stay out of other tests. The
 * test makes two small server tables, fills the login fields and picks key column K of each table.
 * It names the result through the scripted text answer, then checks the result against the
 * server's own join and confirms that no setting or stored password was kept.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include "app/password_store.h"
#include "app/settings.h"
#include "join/join_tables.h"
#include "support/app_sandbox.h"
#include "support/child_run.h"
#include "support/page_control.h"
#include "ui/form1.h"
#include "ui/form2.h"
#include "ui/pages.h"

// A desktop where nothing can be remembered: the settings folder cannot be written (its
// path runs through a plain file, which stops root too) and there is no secret store.
// The program still starts, logs in and joins.
namespace varnolt::ui {
namespace {

using test::ChildBus;

// Selects the list entry whose text matches exactly, in the same way a user click would. Setting
// the current item alone does not emit itemClicked, and the page reacts to that signal, so both
// steps are needed. ASSERT_FALSE in a void helper only returns from the helper: the test is marked
// failed, but the caller goes on.
void choose(const char* listName, const std::string& text) {
  QListWidget* list = test::PageControl<QListWidget>(form2(), listName);
  const auto items = list->findItems(QString::fromStdString(text), Qt::MatchExactly);
  ASSERT_FALSE(items.isEmpty()) << text << " is not in " << listName;
  list->setCurrentItem(items.front());
  emit list->itemClicked(items.front());
}

class PlainDesktopTest : public ::testing::TestWithParam<ChildBus> {};

TEST_P(PlainDesktopTest, TheProgramStartsLogsInAndJoins) {
  // In the parent process the test only starts itself again in a child with the chosen bus. The
  // body below runs only in the child, where InChildRun is true.
  if (!test::InChildRun()) {
    test::RunCurrentTestInChild(GetParam());
    return;
  }
  test::AppSandbox sandbox;
  QTemporaryDir folder;
  const QString plainFile = folder.filePath("plain-file");
  {
    QFile file(plainFile);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("x");
  }
  // The settings path treats plainFile as a folder, so the settings folder can never be created.
  // The file's single "x" is checked at the end to show it was not written either.
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, plainFile + "/settings");
  db::OdbcConnection server = test::StandinConnection();
  const std::string a = test::UniqueName("PLAIN_A"), b = test::UniqueName("PLAIN_B"), result = test::UniqueName("PLAIN_R");
  test::DroppedAtEnd dropA(a), dropB(b), dropResult(result);
  // Only key 1 is in both tables, so the expected join differs from each of the two tables.
  test::CreateServerTable(server, a, R"("K" varchar(10), "V" text)", {{"1", "a"}, {"2", "b"}});
  test::CreateServerTable(server, b, R"("K" varchar(10), "W" text)", {{"1", "c"}, {"3", "d"}});

  form1().Form_Load();
  ASSERT_TRUE(form1().isVisible());
  // Said once, in the password field, where it stays while the field is empty.
  auto* password = test::PageControl<QLineEdit>(form1(), "Text3");
  EXPECT_EQ(password->placeholderText(), "Will not be remembered: no secret store");
  EXPECT_NE(password->toolTip().indexOf("will not be remembered"), -1) << password->toolTip().toStdString();
  // The missing store is made known through the placeholder and tool tip only, with no message
  // box.
  EXPECT_TRUE(sandbox.dialogs.boxes.empty());
  const core::Login login = test::StandinLogin();
  test::PageControl<QLineEdit>(form1(), "Text1")->setText(QString::fromStdString(login.serviceId));
  test::PageControl<QLineEdit>(form1(), "Text2")->setText(QString::fromStdString(login.user));
  password->setFocus();
  // Real key clicks rather than setText, so the field's editing signals fire as they would for a
  // user.
  QTest::keyClicks(password, QString::fromStdString(login.password));
  test::PageControl<QPushButton>(form1(), "PushButton3")->click();
  ASSERT_TRUE(form2().isVisible());
  choose("List1", a);
  choose("List2", "K");
  choose("List3", b);
  choose("List4", "K");
  // This one scripted answer is returned when the join page asks for the result table's name.
  sandbox.dialogs.textAnswers = {result};
  test::PageControl<QPushButton>(form2(), "PushButton2")->click();

  // The join must raise exactly one box; if the count differs, the last recorded text is printed.
  ASSERT_EQ(sandbox.dialogs.boxes.size(), 1u) << sandbox.dialogs.texts().back();
  EXPECT_EQ(test::ServerTableRows(server, result), test::ServerOwnJoin(server, a, "K", b, "K"));
  // Nothing was remembered anywhere.
  EXPECT_EQ(app::ReadSetting(app::kSettingsApplication, app::kSettingsSection, "OracleSID"), "");
  EXPECT_EQ(app::ReadStoredPassword(QString::fromStdString(login.serviceId), QString::fromStdString(login.user)).password,
            std::nullopt);
  QFile file(plainFile);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), "x");
}

// The lambda names each instance. ChildBus::None runs without any session bus, the other value
// with a bus that offers no secret service, and both must behave the same.
INSTANTIATE_TEST_SUITE_P(Desktop, PlainDesktopTest,
                         ::testing::Values(ChildBus::WithoutSecretService, ChildBus::None),
                         [](const auto& info) {
                           return info.param == ChildBus::None ? "NoSessionBus" : "BusWithoutSecretService";
                         });

}  // namespace
}  // namespace varnolt::ui
