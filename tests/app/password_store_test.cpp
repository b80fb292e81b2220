#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>

#include "app/password_store.h"

namespace varnolt::app {
namespace {

// Runs under the test script's unlocked secret store.
TEST(PasswordStore, RemembersThePasswordInTheSecretStore) {
  for (const QString& password : {QString("tiger"), QString::fromUtf8(" sp;ace}d Grüße "), QString("")}) {
    ASSERT_TRUE(WriteStoredPassword(password));
    EXPECT_EQ(ReadStoredPassword(), std::optional<QString>(password));
  }
}

// A session bus that offers no secret service, and cannot start one.
constexpr const char* kBareBusConfig = R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:tmpdir=/tmp</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)";

// Runs itself again in a child process on a bus without a secret service.
TEST(PasswordStore, WithoutASecretServiceNothingIsRememberedAndNothingHangs) {
  if (qEnvironmentVariableIsSet("VARNOLT_BARE_BUS_CHILD")) {
    EXPECT_FALSE(WriteStoredPassword("tiger"));
    EXPECT_EQ(ReadStoredPassword(), std::nullopt);
    return;
  }
  QTemporaryDir folder;
  const QString config = folder.filePath("bare-bus.conf");
  QFile file(config);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(kBareBusConfig);
  file.close();

  QProcess child;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("VARNOLT_BARE_BUS_CHILD", "1");
  child.setProcessEnvironment(environment);
  const QString self = QString::fromStdString(::testing::UnitTest::GetInstance()->current_test_info()->test_suite_name()) +
                       "." + ::testing::UnitTest::GetInstance()->current_test_info()->name();
  child.start("dbus-run-session", {"--config-file=" + config, "--", QCoreApplication::applicationFilePath(),
                                   "--gtest_filter=" + self});
  ASSERT_TRUE(child.waitForFinished(60000)) << "the child hung";
  const QString output = QString::fromUtf8(child.readAllStandardOutput() + child.readAllStandardError());
  EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
  EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
}

}  // namespace
}  // namespace varnolt::app
