#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <fstream>
#include <functional>
#include <random>

#include "db/sqlite_connection.h"
#include "join/headless_join_page.h"
#include "join/join_tables.h"
#include "staging/holding_process.h"
#include "support/scripted_dialogs.h"

// A staging file the run cannot use: each failing step is reported with the engine's own
// words, nothing reaches the server, and the file is left as it was.
namespace varnolt::join {
namespace {

using test::Rows;
using test::ScriptedDialogs;
using test::UniqueName;

constexpr const char* kLockHolder = "VARNOLT_STAGING_LOCK_HOLDER";

std::string FileBytes(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

class StagingFileFaultTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::CreateServerTable(server_, a_, R"("K" varchar(10), "V" text)", {{"1", "a"}, {"2", "b"}});
    test::CreateServerTable(server_, b_, R"("K" varchar(10), "W" text)", {{"1", "c"}, {"3", "d"}});
    page_.choose(a_, "K", b_, "K");
  }

  std::string stagingPath() const { return folder_.filePath("temp.mdb").toStdString(); }

  // Runs the join into result_; returns the boxes shown.
  ScriptedDialogs join() {
    ScriptedDialogs dialogs;
    dialogs.textAnswers = {result_};
    dialogs.yesNoAnswers = {true};
    test::RunHeadless(page_, dialogs, stagingPath());
    return dialogs;
  }

  bool serverHasResult() {
    auto rows = server_.query("SELECT count(*) FROM user_tables WHERE table_name = ?",
                              std::vector<db::Value>{result_});
    return rows->next() && rows->text(0) == "1";
  }

  // The run reports the engine's message first, at the copy into staging, and reports
  // nothing but failures; the page is left as it was, with the default pointer.
  void expectReportedAndNothingWritten(const ScriptedDialogs& dialogs, const std::string& message,
                                       const std::vector<std::string>& listed) {
    std::vector<std::string> reports;
    for (const auto& box : dialogs.boxes) {
      EXPECT_NE(box.kind, ScriptedDialogs::Kind::AskYesNo) << box.text;
      if (box.kind != ScriptedDialogs::Kind::Message) continue;
      EXPECT_EQ(box.title, "Application Error");
      reports.push_back(box.text);
    }
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports[0].rfind(message, 0), 0u) << reports[0];
    EXPECT_NE(reports[0].find("PushButton2_Click at line 124\r"), std::string::npos) << reports[0];
    EXPECT_EQ(page_.tables1.entries, listed);
    EXPECT_EQ(page_.pointers.back(), ui::Pointer::Default);
  }

  QTemporaryDir folder_;
  db::OdbcConnection server_ = test::StandinConnection();
  test::HeadlessJoinPage page_;
  std::string a_ = UniqueName("STAGED_A"), b_ = UniqueName("STAGED_B"), result_ = UniqueName("STAGED_R");
  test::DroppedAtEnd dropA_{a_}, dropB_{b_}, dropResult_{result_};
};

// A file the engine opens read-only (its header asks for a newer engine to write it, which
// stops writes whoever runs the program, root included), holding an earlier run's tables.
// The stale result it holds must not be written over the table the earlier run made.
TEST_F(StagingFileFaultTest, AReadOnlyFileWithAnEarlierRunsTables) {
  ASSERT_TRUE(join().boxes.size() == 1);
  const Rows earlier = test::ServerTableRows(server_, result_);
  ASSERT_EQ(earlier.size(), 3u);
  {
    std::fstream file(stagingPath(), std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(18);
    file.put(3);  // the file format's write version
  }
  const std::string before = FileBytes(stagingPath());
  server_.execute("INSERT INTO " + oracle::QuoteOracleName(a_) + " VALUES ('4', 'later')");

  const ScriptedDialogs dialogs = join();

  expectReportedAndNothingWritten(dialogs, "attempt to write a readonly database", {a_, result_});
  EXPECT_EQ(test::ServerTableRows(server_, result_), earlier);
  EXPECT_EQ(FileBytes(stagingPath()), before);
}

TEST_F(StagingFileFaultTest, AFileThatIsNotADatabase) {
  std::string noise(8192, '\0');
  std::mt19937 random(7);
  for (char& c : noise) c = static_cast<char>(random());
  std::ofstream(stagingPath(), std::ios::binary) << noise;

  const ScriptedDialogs dialogs = join();

  expectReportedAndNothingWritten(dialogs, "file is not a database", {a_});
  EXPECT_FALSE(serverHasResult());
  EXPECT_EQ(FileBytes(stagingPath()), noise);
}

TEST_F(StagingFileFaultTest, AFolderWhereTheFileShouldBe) {
  ASSERT_TRUE(QDir(folder_.path()).mkdir("temp.mdb"));

  const ScriptedDialogs dialogs = join();

  expectReportedAndNothingWritten(dialogs, "unable to open database file", {a_});
  EXPECT_FALSE(serverHasResult());
  EXPECT_TRUE(QDir(folder_.filePath("temp.mdb")).isEmpty());
}

// Another process holds the file with an exclusive lock for the whole run.
TEST_F(StagingFileFaultTest, AFileLockedByAnotherProcess) {
  if (const char* path = std::getenv(kLockHolder)) {
    db::SqliteConnection holder;
    holder.open(path);
    holder.execute("BEGIN EXCLUSIVE");
    test::HoldingProcess::holdUntilReleased();
    holder.execute("ROLLBACK");
    return;
  }
  ASSERT_TRUE(join().boxes.size() == 1);
  const Rows earlier = test::ServerTableRows(server_, result_);
  const std::string before = FileBytes(stagingPath());
  test::HoldingProcess lock(kLockHolder, stagingPath());
  ASSERT_TRUE(lock.holding());

  const ScriptedDialogs dialogs = join();
  lock.release();

  expectReportedAndNothingWritten(dialogs, "database is locked", {a_, result_});
  EXPECT_EQ(test::ServerTableRows(server_, result_), earlier);
  EXPECT_EQ(FileBytes(stagingPath()), before);
}

}  // namespace
}  // namespace varnolt::join
