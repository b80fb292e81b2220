#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sys/stat.h>

#include "db/sqlite_connection.h"
#include "staging/holding_process.h"
#include "staging/staging_lock.h"

namespace varnolt::staging {
namespace {

constexpr const char* kLockHolder = "VARNOLT_STAGING_LOCK_CHILD";

// The failure text of the action, or a note that it did not fail.
std::string MessageOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const std::exception& e) {
    return e.what();
  }
  return "<no failure>";
}

mode_t ModeOf(const std::string& path) {
  struct stat status {};
  EXPECT_EQ(::stat(path.c_str(), &status), 0) << path;
  return status.st_mode & 07777;
}

// A staging path in a folder of its own, under the usual umask, so that a file created
// with a wider mode than 0600 shows it.
class StagingLockTest : public ::testing::Test {
 protected:
  void SetUp() override { umask_ = ::umask(022); }
  void TearDown() override { ::umask(umask_); }

  std::string inUse() const { return path + " is in use by another Varnolt run"; }
  void takeAndDrop() { StagingLock{path}; }

  QTemporaryDir folder;
  std::string path = QDir(folder.path()).filePath("temp.mdb").toStdString();
  mode_t umask_ = 0;
};

TEST_F(StagingLockTest, ASecondLockInTheSameProcessIsRefusedUntilTheFirstEnds) {
  {
    StagingLock first(path);
    EXPECT_EQ(MessageOf([&] { takeAndDrop(); }), inUse());
    // The refusal leaves the first lock held.
    EXPECT_EQ(MessageOf([&] { takeAndDrop(); }), inUse());
    // Another staging file in the same folder is free.
    EXPECT_EQ(MessageOf([&] { StagingLock{path + "2"}; }), "<no failure>");
  }
  EXPECT_EQ(MessageOf([&] { takeAndDrop(); }), "<no failure>");
  EXPECT_TRUE(std::filesystem::exists(path + ".lock"));  // never deleted
  EXPECT_EQ(ModeOf(path + ".lock"), 0600u);
  EXPECT_FALSE(std::filesystem::exists(path));  // the lock does not create the staging file
}

TEST_F(StagingLockTest, ALockHeldByAnotherProcessIsRefusedUntilItEndsOrIsKilled) {
  if (const char* held = std::getenv(kLockHolder)) {
    StagingLock lock(held);
    test::HoldingProcess::holdUntilReleased();
    return;
  }
  {
    test::HoldingProcess child(kLockHolder, path);
    ASSERT_TRUE(child.holding());
    EXPECT_EQ(MessageOf([&] { takeAndDrop(); }), inUse());
    child.release();
    EXPECT_EQ(MessageOf([&] { takeAndDrop(); }), "<no failure>");
  }
  test::HoldingProcess child(kLockHolder, path);
  ASSERT_TRUE(child.holding());
  EXPECT_EQ(MessageOf([&] { takeAndDrop(); }), inUse());
  child.killNow();
  EXPECT_EQ(MessageOf([&] { takeAndDrop(); }), "<no failure>");
}

TEST_F(StagingLockTest, AFolderThatDoesNotExistIsReportedWithTheSystemsWords) {
  const std::string missing = QDir(folder.path()).filePath("missing/temp.mdb").toStdString();
  EXPECT_EQ(MessageOf([&] { StagingLock{missing}; }),
            "cannot open the lock file " + missing + ".lock: No such file or directory");
  EXPECT_EQ(MessageOf([&] { MakeStagingFilePrivate(missing); }),
            "cannot create the staging file " + missing + ": No such file or directory");
}

TEST_F(StagingLockTest, AMissingStagingFileIsCreatedEmptyForTheUserAlone) {
  MakeStagingFilePrivate(path);

  EXPECT_EQ(ModeOf(path), 0600u);
  EXPECT_EQ(std::filesystem::file_size(path), 0u);
  db::SqliteConnection staging;
  staging.open(path);
  staging.execute("CREATE TABLE t(v TEXT)");  // an empty file is an empty database
}

// Group and others lose their access; the user's own bits stay as they were.
TEST_F(StagingLockTest, AnExistingStagingFileIsTightenedAndKeepsItsContent) {
  const struct {
    mode_t before;
    mode_t after;
  } cases[] = {{0644, 0600}, {0666, 0600}, {0640, 0600}, {0604, 0600}, {0755, 0700}, {0600, 0600}, {0400, 0400}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.before));
    std::filesystem::remove(path);
    std::ofstream(path) << "earlier tables";
    ASSERT_EQ(::chmod(path.c_str(), c.before), 0);

    MakeStagingFilePrivate(path);

    EXPECT_EQ(ModeOf(path), c.after);
    std::ifstream file(path);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(file), {}), "earlier tables");
  }
}

TEST_F(StagingLockTest, AFolderAtTheStagingPathIsLeftForOpeningToReport) {
  ASSERT_TRUE(QDir(folder.path()).mkdir("temp.mdb"));
  ASSERT_EQ(::chmod(path.c_str(), 0755), 0);

  EXPECT_EQ(MessageOf([&] { MakeStagingFilePrivate(path); }), "<no failure>");
  EXPECT_EQ(ModeOf(path), 0755u);
}

}  // namespace
}  // namespace varnolt::staging
