#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <fstream>

#include "join/join_run.h"
#include "join/join_tables.h"
#include "join/recording_report.h"
#include "join/staging_faults.h"

// A staging file the run cannot use: each failing step is reported with the engine's own
// words, nothing reaches the server, and the file is left as it was.
namespace varnolt::join {
namespace {

using test::RecordingReport;
using test::Rows;
using test::UniqueName;

std::string FileBytes(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

class StagingFileFaultTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::CreateServerTable(server_, a_, R"("K" varchar(10), "V" text)", {{"1", "a"}, {"2", "b"}});
    test::CreateServerTable(server_, b_, R"("K" varchar(10), "W" text)", {{"1", "c"}, {"3", "d"}});
  }

  std::string stagingPath() const { return folder_.filePath("temp.mdb").toStdString(); }

  // Runs the join into result_, replacing a table of that name the server holds; returns
  // what the run reported.
  RecordingReport join() {
    JoinRequest request = test::ReplacingRequest({a_, {"K"}}, {b_, {"K"}}, result_, stagingPath());
    request.resultExists = test::StandinHasTable;
    request.mayReplace = [this](const std::string&) {
      replaceAsked_ = true;
      return true;
    };
    RecordingReport report;
    core::NoEvents events;
    RunJoin(request, report, events);
    return report;
  }

  // An earlier run's result on the server and in the staging file.
  void joinEarlier() {
    const RecordingReport report = join();
    ASSERT_TRUE(test::ReportedNothing(report));
    ASSERT_EQ(report.created, std::vector<std::string>{result_});
  }

  // The run reports the engine's message first, at the copy into staging, and reports
  // nothing but failures; it never asks to replace a table and tells of none made.
  void expectReportedAndNothingWritten(const RecordingReport& report, const std::string& message) {
    EXPECT_FALSE(replaceAsked_);
    EXPECT_TRUE(report.rejected.empty()) << ::testing::PrintToString(report.rejected);
    ASSERT_FALSE(report.failures.empty());
    EXPECT_EQ(report.failures[0].text.rfind(message, 0), 0u) << report.failures[0].text;
    EXPECT_EQ(report.failures[0].line, 124);
    EXPECT_TRUE(report.created.empty());
    EXPECT_FALSE(report.busyStates.empty() || report.busyStates.back());
  }

  QTemporaryDir folder_;
  db::OdbcConnection server_ = test::StandinConnection();
  bool replaceAsked_ = false;
  std::string a_ = UniqueName("STAGED_A"), b_ = UniqueName("STAGED_B"), result_ = UniqueName("STAGED_R");
  test::DroppedAtEnd dropA_{a_}, dropB_{b_}, dropResult_{result_};
};

// A file the engine opens read-only, holding an earlier run's tables. The stale result it
// holds must not be written over the table the earlier run made.
TEST_F(StagingFileFaultTest, AReadOnlyFileWithAnEarlierRunsTables) {
  ASSERT_NO_FATAL_FAILURE(joinEarlier());
  const Rows earlier = test::ServerTableRows(server_, result_);
  ASSERT_EQ(earlier.size(), 3u);
  test::MakeStagingFileReadOnly(stagingPath());
  const std::string before = FileBytes(stagingPath());
  server_.execute("INSERT INTO " + oracle::QuoteOracleName(a_) + " VALUES ('4', 'later')");

  expectReportedAndNothingWritten(join(), "attempt to write a readonly database");
  EXPECT_EQ(test::ServerTableRows(server_, result_), earlier);
  EXPECT_EQ(FileBytes(stagingPath()), before);
}

TEST_F(StagingFileFaultTest, AFileThatIsNotADatabase) {
  const std::string noise = test::FillWithNoise(stagingPath());

  expectReportedAndNothingWritten(join(), "file is not a database");
  EXPECT_FALSE(test::StandinHasTable(result_));
  EXPECT_EQ(FileBytes(stagingPath()), noise);
}

TEST_F(StagingFileFaultTest, AFolderWhereTheFileShouldBe) {
  ASSERT_TRUE(QDir(folder_.path()).mkdir("temp.mdb"));

  expectReportedAndNothingWritten(join(), "unable to open database file");
  EXPECT_FALSE(test::StandinHasTable(result_));
  EXPECT_TRUE(QDir(folder_.filePath("temp.mdb")).isEmpty());
}

// Another process holds the file with an exclusive lock for the whole run.
TEST_F(StagingFileFaultTest, AFileLockedByAnotherProcess) {
  if (test::HoldStagingFileIfChild()) return;
  ASSERT_NO_FATAL_FAILURE(joinEarlier());
  const Rows earlier = test::ServerTableRows(server_, result_);
  const std::string before = FileBytes(stagingPath());
  test::HoldingProcess lock(test::kStagingLockHolder, stagingPath());
  ASSERT_TRUE(lock.holding());

  const RecordingReport report = join();
  lock.release();

  expectReportedAndNothingWritten(report, "database is locked");
  EXPECT_EQ(test::ServerTableRows(server_, result_), earlier);
  EXPECT_EQ(FileBytes(stagingPath()), before);
}

}  // namespace
}  // namespace varnolt::join
