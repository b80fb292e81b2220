#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "app/staging_location.h"

namespace varnolt::app {
namespace {

TEST(StagingFilePath, BesideAProgramTheUserMayWriteNextToElseInTheUsersDataFolder) {
  QTemporaryDir program, data;
  qputenv("XDG_DATA_HOME", data.path().toUtf8());
  EXPECT_EQ(StagingFilePath(program.path()), QDir(program.path()).filePath("temp.mdb"));

  // A folder no one may write in, root included: a path below a plain file.
  QFile plain(program.filePath("plain"));
  ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
  plain.close();
  const QString elsewhere = StagingFilePath(program.filePath("plain/bin"));
  EXPECT_EQ(elsewhere, QDir(data.path()).filePath("Varnolt/temp.mdb"));
  EXPECT_TRUE(QDir(data.filePath("Varnolt")).exists());
}

}  // namespace
}  // namespace varnolt::app
