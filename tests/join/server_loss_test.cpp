#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <optional>
#include <regex>

#include "db/sqlite_connection.h"
#include "join/headless_join_page.h"
#include "join/join_tables.h"
#include "support/scripted_dialogs.h"

// The server goes away in the middle of a join run and comes back: every failing step is
// reported with its line, the staging file stays sound, and the next run writes the
// whole join.
namespace varnolt::join {
namespace {

using test::Rows;
using test::ScriptedDialogs;
using test::UniqueName;

// A yield that stops the stand-in server at a chosen turn of the event loop, counted from
// the end of a chosen stage of the run (or from its start), as a crash would.
class ServerStopper final : public core::EventYield {
 public:
  ServerStopper(std::optional<JoinStage> after, int turn) : counting_(!after), after_(after), turn_(turn) {}
  ~ServerStopper() override {
    try {
      resume();
    } catch (...) {
      // The next test's connection fails and says so.
    }
  }
  ServerStopper(const ServerStopper&) = delete;
  ServerStopper& operator=(const ServerStopper&) = delete;

  void stageEnded(JoinStage stage) {
    if (stage == after_) counting_ = true;
  }
  void processEvents() override {
    if (!counting_ || stoppedOnce || ++turns_ < turn_) return;
    test::PauseStandin();
    stopped_ = stoppedOnce = true;
  }
  void resume() {
    if (stopped_) test::ResumeStandin();
    stopped_ = false;
  }

  bool stoppedOnce = false;

 private:
  bool counting_;
  std::optional<JoinStage> after_;
  int turn_;
  int turns_ = 0;
  bool stopped_ = false;
};

// The line numbers of the error reports among the boxes; every box besides the prompts
// must be such a report.
std::vector<int> ReportedLines(const ScriptedDialogs& dialogs) {
  static const std::regex report(
      "^[\\s\\S]*\r\nin Kestrune11/7/2013\\.Form2\\.PushButton2_Click at line ([0-9]+)\r\rPlease email screenshot[\\s\\S]*$");
  std::vector<int> lines;
  for (const auto& box : dialogs.boxes) {
    if (box.kind != ScriptedDialogs::Kind::Message) continue;
    std::smatch match;
    EXPECT_TRUE(std::regex_match(box.text, match, report)) << box.text;
    EXPECT_EQ(box.title, "Application Error");
    if (!match.empty()) lines.push_back(std::stoi(match[1]));
  }
  return lines;
}

class ServerLossTest : public ::testing::Test {
 protected:
  // Two tables whose join has more rows than the writer sends to the server at once.
  void SetUp() override {
    Rows rowsA, rowsB;
    for (int i = 0; i < 1100; ++i) rowsA.push_back({std::to_string(i), "a" + std::to_string(i), "O'Brien|mysepz123|"});
    for (int i = 550; i < 1650; ++i) rowsB.push_back({std::to_string(i), i % 7 ? db::Value("b") : std::nullopt});
    db::OdbcConnection server = test::StandinConnection();
    test::CreateServerTable(server, a_, R"("K" varchar(10), "V" text, "W" text)", rowsA);
    test::CreateServerTable(server, b_, R"("K" varchar(10), "X" text)", rowsB);
  }

  std::string stagingPath() const { return folder_.filePath("temp.mdb").toStdString(); }

  std::string integrityCheck() {
    db::SqliteConnection staging;
    staging.open(stagingPath());
    auto result = staging.query("PRAGMA integrity_check");
    std::string text;
    while (result->next()) text += result->text(0);
    return text;
  }

  // Runs the join with the server stopped part-way, then again once it is back, on the
  // same page, as the user would. Returns the lines reported by the first run.
  std::vector<int> joinThroughLoss(std::optional<JoinStage> after, int turn) {
    page_.choose(a_, "K", b_, "K");
    ScriptedDialogs dialogs;
    dialogs.textAnswers = {result_};
    ServerStopper stopper(after, turn);
    ui::StartJoining(page_, dialogs, stopper, stagingPath(), [&](JoinStage stage) { stopper.stageEnded(stage); },
                     std::chrono::milliseconds(0));

    EXPECT_TRUE(stopper.stoppedOnce);
    const std::vector<int> lines = ReportedLines(dialogs);
    EXPECT_FALSE(lines.empty());
    EXPECT_EQ(page_.pointers.back(), ui::Pointer::Default);
    EXPECT_EQ(integrityCheck(), "ok");
    stopper.resume();

    // The same page, the same name: a table that the lost run left is replaced.
    ScriptedDialogs again;
    again.textAnswers = {result_};
    again.yesNoAnswers = {true};
    ui::StartJoining(page_, again, stopper, stagingPath(), {}, std::chrono::milliseconds(0));
    EXPECT_TRUE(ReportedLines(again).empty()) << ::testing::PrintToString(again.texts());
    db::OdbcConnection server = test::StandinConnection();
    EXPECT_EQ(test::ServerTableRows(server, result_), test::ServerOwnJoin(server, a_, "K", b_, "K"));
    EXPECT_EQ(std::count(page_.tables1.entries.begin(), page_.tables1.entries.end(), result_), 1);
    EXPECT_EQ(integrityCheck(), "ok");
    return lines;
  }

  QTemporaryDir folder_;
  test::HeadlessJoinPage page_;
  std::string a_ = UniqueName("LOSS_A"), b_ = UniqueName("LOSS_B"), result_ = UniqueName("LOSS_R");
  test::DroppedAtEnd dropA_{a_}, dropB_{b_}, dropResult_{result_};
};

TEST_F(ServerLossTest, DuringTheCopyIntoStaging) {
  const std::vector<int> lines = joinThroughLoss(std::nullopt, 20);
  ASSERT_FALSE(lines.empty());
  EXPECT_TRUE(lines.front() == 124 || lines.front() == 126) << lines.front();
}

TEST_F(ServerLossTest, DuringTheWritingOfTheResultTable) {
  const std::vector<int> lines = joinThroughLoss(JoinStage::StagingResultTable, 16);
  ASSERT_FALSE(lines.empty());
  EXPECT_GE(lines.front(), 258);
  // The loss is reported, with the rows it kept out, not once per row.
  EXPECT_LE(std::count(lines.begin(), lines.end(), 348), 2) << ::testing::PrintToString(lines);
}

}  // namespace
}  // namespace varnolt::join
