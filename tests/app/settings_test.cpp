/*
 * Checks the settings read and write helpers inside a sandboxed settings folder: an absent entry
 * yields the caller's default without creating any file, text of every shape read here round-trips
 * unchanged, and entries are addressed by application, section and key, landing in the
 * application's .conf file with the section as its group.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "app/settings.h"
#include "support/app_sandbox.h"

namespace varnolt::app {
namespace {

TEST(Settings, AbsentEntryGivesTheDefaultAndReadingCreatesNothing) {
  test::AppSandbox sandbox;
  EXPECT_EQ(ReadSetting(kSettingsApplication, kSettingsSection, "OracleSID"), "");
  EXPECT_EQ(ReadSetting(kSettingsApplication, kSettingsSection, "ShowAgain", "0"), "0");
  // Reading alone must leave the sandbox's settings folder empty, so a read of a missing key
  // creates no file.
  EXPECT_TRUE(QDir(sandbox.settingsFolder()).isEmpty());
}

TEST(Settings, StoresTextVerbatim) {
  test::AppSandbox sandbox;
  for (const QString& value : {QString(""), QString("  spaced  "), QString("a,b,c"), QString("@Variant(x)"),
                               QString("semi;colon=eq\"q'"), QString::fromUtf8("Grüße 😀"), QString("back\\slash")}) {
    WriteSetting(kSettingsApplication, kSettingsSection, "OracleUser", value);
    EXPECT_EQ(ReadSetting(kSettingsApplication, kSettingsSection, "OracleUser"), value);
  }
}

TEST(Settings, KeepsTheApplicationSectionKeyAddress) {
  test::AppSandbox sandbox;
  WriteSetting(kSettingsApplication, kSettingsSection, "OracleSID", "ZEPH");
  WriteSetting("Other", kSettingsSection, "OracleSID", "ELSEWHERE");
  EXPECT_EQ(ReadSetting(kSettingsApplication, kSettingsSection, "OracleSID"), "ZEPH");
  // The same key in a different section of the same application is another address, so it still
  // reads as empty.
  EXPECT_EQ(ReadSetting(kSettingsApplication, "OtherSection", "OracleSID"), "");
  QFile file(QDir(sandbox.settingsFolder()).filePath("Pellamor.conf"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(file.readAll());
  EXPECT_TRUE(text.contains("[Varnolt]")) << text.toStdString();
  EXPECT_TRUE(text.contains("OracleSID=ZEPH")) << text.toStdString();
}

}  // namespace
}  // namespace varnolt::app
