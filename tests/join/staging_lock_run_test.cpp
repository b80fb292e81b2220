#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <utility>

#include "join/join_run.h"
#include "join/join_tables.h"
#include "staging/staging_lock.h"

// One run at a time per staging file, and the file the user's alone.
namespace varnolt::join {
namespace {

using test::UniqueName;

using Failure = std::pair<int, std::string>;

// Everything a run reports that these tests look at.
struct RecordingReport final : JoinReport {
  void busy(bool on) override { busyStates.push_back(on); }
  void progress(double) override {}
  void tableCreated(const std::string&) override {}
  void tableDropped(const std::string&) override {}
  void stepFailed(const join::StepFailure& failure) override {
    failures.emplace_back(join::WindowLine(failure.step), failure.text);
  }
  void rowRejected(const std::string& text) override { failures.emplace_back(0, text); }
  void stageStarted(JoinStage stage) override { stages.push_back(stage); }

  std::vector<bool> busyStates;
  std::vector<Failure> failures;
  std::vector<JoinStage> stages;
};

std::string FileBytes(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

mode_t ModeOf(const std::string& path) {
  struct stat status {};
  EXPECT_EQ(::stat(path.c_str(), &status), 0) << path;
  return status.st_mode & 07777;
}

class StagingLockRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    umask_ = ::umask(022);
    test::CreateDeptAndLocation(server_, a_, b_);
  }
  void TearDown() override { ::umask(umask_); }

  // A run of the join of a_ and b_ on DEPTNO into the named table.
  JoinOutcome run(const std::string& result, RecordingReport& report) {
    JoinRequest request;
    request.login = test::StandinLogin();
    request.a = {a_, {"DEPTNO"}};
    request.b = {b_, {"DEPTNO"}};
    request.stagingPath = path_;
    request.resultName = [result] { return result; };
    request.suffix = [] { return std::string("1"); };
    request.resultExists = [](const std::string&) { return false; };
    request.mayReplace = [](const std::string&) { return false; };
    core::NoEvents events;
    return RunJoin(request, report, events);
  }

  bool serverHasTable(const std::string& name) {
    const std::vector<db::Value> parameters{name};
    return server_.query("SELECT 1 FROM user_tables WHERE table_name = ?", parameters)->next();
  }

  QTemporaryDir folder_;
  std::string path_ = QDir(folder_.path()).filePath("temp.mdb").toStdString();
  db::OdbcConnection server_ = test::StandinConnection();
  std::string a_ = UniqueName("DEPT"), b_ = UniqueName("LOC"), result_ = UniqueName("JOINED");
  test::DroppedAtEnd dropA_{a_}, dropB_{b_}, dropResult_{result_};
  mode_t umask_ = 0;
};

// The lock is held in this process, as a second run of the window would find it.
TEST_F(StagingLockRunTest, ARunWhileAnotherHoldsTheFileFailsAtTheFirstCopyAndTouchesNothing) {
  for (const bool earlierRun : {false, true}) {
    SCOPED_TRACE(earlierRun ? "a staging file of an earlier run" : "no staging file yet");
    if (earlierRun) {
      RecordingReport first;
      ASSERT_TRUE(run(result_, first).written()) << testing::PrintToString(first.failures);
    }
    const bool existed = std::filesystem::exists(path_);
    const std::string before = FileBytes(path_);
    const auto modified = existed ? std::filesystem::last_write_time(path_) : std::filesystem::file_time_type();
    const std::string second = UniqueName("JOINED");
    test::DroppedAtEnd dropSecond(second);

    RecordingReport report;
    JoinOutcome outcome;
    {
      staging::StagingLock other(path_);
      outcome = run(second, report);
    }

    EXPECT_EQ(report.failures, (std::vector<Failure>{{124, path_ + " is in use by another Varnolt run"}}));
    EXPECT_EQ(report.stages, std::vector<JoinStage>{JoinStage::FirstCopy});
    EXPECT_EQ(report.busyStates, (std::vector<bool>{true, false}));
    EXPECT_TRUE(outcome.failed());
    EXPECT_FALSE(outcome.written());
    EXPECT_TRUE(outcome.resultName.empty());  // the name was never asked
    EXPECT_FALSE(serverHasTable(second));
    ASSERT_EQ(std::filesystem::exists(path_), existed);
    if (existed) {
      EXPECT_TRUE(FileBytes(path_) == before) << "the staging file was changed";
      EXPECT_EQ(std::filesystem::last_write_time(path_), modified);
    }
  }
}

// A run creates a missing file for the user alone, tightens one that others may read, and
// lets go of the file when it ends, so the next run may use it.
TEST_F(StagingLockRunTest, AfterARunTheStagingFileIsTheUsersAlone) {
  RecordingReport created;
  ASSERT_TRUE(run(result_, created).written()) << testing::PrintToString(created.failures);
  EXPECT_EQ(ModeOf(path_), 0600u);
  EXPECT_EQ(ModeOf(path_ + ".lock"), 0600u);

  ASSERT_EQ(::chmod(path_.c_str(), 0644), 0);
  const std::string again = UniqueName("JOINED");
  test::DroppedAtEnd dropAgain(again);
  RecordingReport tightened;
  ASSERT_TRUE(run(again, tightened).written()) << testing::PrintToString(tightened.failures);
  EXPECT_EQ(ModeOf(path_), 0600u);
}

}  // namespace
}  // namespace varnolt::join
