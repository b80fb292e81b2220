#include "support/child_run.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace varnolt::test {
namespace {

constexpr const char* kChildVariable = "VARNOLT_BARE_BUS_CHILD";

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

}  // namespace

bool InChildRun() { return qEnvironmentVariableIsSet(kChildVariable); }

void RunCurrentTestInChild(ChildBus bus) {
  const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
  const QString self = QCoreApplication::applicationFilePath();
  const QString filter = QString("--gtest_filter=%1.%2").arg(test->test_suite_name(), test->name());

  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(kChildVariable, "1");
  QTemporaryDir folder;
  QProcess child;
  if (bus == ChildBus::WithoutSecretService) {
    const QString config = folder.filePath("bare-bus.conf");
    QFile file(config);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(kBareBusConfig);
    file.close();
    child.setProcessEnvironment(environment);
    child.start("dbus-run-session", {"--config-file=" + config, "--", self, filter});
  } else {
    for (const char* name : {"DBUS_SESSION_BUS_ADDRESS", "DISPLAY", "WAYLAND_DISPLAY"}) environment.remove(name);
    child.setProcessEnvironment(environment);
    child.start(self, {filter});
  }
  ASSERT_TRUE(child.waitForFinished(120000)) << "the child hung";
  const QString output = QString::fromUtf8(child.readAllStandardOutput() + child.readAllStandardError());
  EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
  EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
}

}  // namespace varnolt::test
