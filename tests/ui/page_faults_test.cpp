#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <regex>
#include <thread>

#include "join/join_tables.h"
#include "join/server_loss.h"
#include "join/staging_faults.h"
#include "support/scripted_dialogs.h"
#include "ui/headless_join_page.h"

// What the join page shows of a run that goes wrong or is cut short: a staging file it
// cannot use, the server lost part-way, the page closed. Each failure is one error box in
// the window's words; the pointer comes back and the lists show only tables that stand.
namespace varnolt::ui {
namespace {

using test::ScriptedDialogs;
using test::UniqueName;

// The line numbers of the error boxes; every box besides the questions must be an error
// report in the window's words.
std::vector<int> ErrorBoxLines(const ScriptedDialogs& dialogs) {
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

long Listed(const test::EntryList& list, const std::string& name) {
  return std::count(list.entries.begin(), list.entries.end(), name);
}

// A staging file the run cannot use: the page shows the engine's message first, as an
// error box at the copy's line, asks nothing after the name, and its lists and pointer are
// as they were.
TEST(PageStagingFaultTest, AStagingFileTheRunCannotUseIsOnlyReported) {
  if (test::HoldStagingFileIfChild()) return;
  struct Fault {
    const char* message;
    bool earlierRun;  // the file holds an earlier run's tables, and the lists its result
    // Spoils the staging file; what it returns holds the fault while it lives.
    std::function<std::shared_ptr<void>(const QTemporaryDir& folder, const std::string& path)> spoil;
  };
  const Fault faults[] = {
      {"attempt to write a readonly database", true,
       [](const QTemporaryDir&, const std::string& path) {
         test::MakeStagingFileReadOnly(path);
         return nullptr;
       }},
      {"file is not a database", false,
       [](const QTemporaryDir&, const std::string& path) {
         test::FillWithNoise(path);
         return nullptr;
       }},
      {"unable to open database file", false,
       [](const QTemporaryDir& folder, const std::string&) {
         EXPECT_TRUE(QDir(folder.path()).mkdir("temp.mdb"));
         return nullptr;
       }},
      {"database is locked", true,
       [](const QTemporaryDir&, const std::string& path) {
         auto lock = std::make_shared<test::HoldingProcess>(test::kStagingLockHolder, path);
         EXPECT_TRUE(lock->holding());
         return lock;
       }},
  };
  db::OdbcConnection server = test::StandinConnection();
  for (const Fault& fault : faults) {
    SCOPED_TRACE(fault.message);
    const std::string a = UniqueName("STAGED_A"), b = UniqueName("STAGED_B"), result = UniqueName("STAGED_R");
    test::DroppedAtEnd dropA(a), dropB(b), dropResult(result);
    test::CreateServerTable(server, a, R"("K" varchar(10), "V" text)", {{"1", "a"}, {"2", "b"}});
    test::CreateServerTable(server, b, R"("K" varchar(10), "W" text)", {{"1", "c"}, {"3", "d"}});
    QTemporaryDir folder;
    const std::string path = folder.filePath("temp.mdb").toStdString();
    test::HeadlessJoinPage page;
    page.choose(a, "K", b, "K");
    if (fault.earlierRun) {
      ScriptedDialogs earlier;
      earlier.textAnswers = {result};
      test::RunHeadless(page, earlier, path);
      ASSERT_EQ(earlier.boxes.size(), 1u) << ::testing::PrintToString(earlier.texts());
    }
    const std::vector<std::string> listed = page.tables1.entries;
    const std::shared_ptr<void> held = fault.spoil(folder, path);
    ScriptedDialogs dialogs;
    dialogs.textAnswers = {result};
    dialogs.yesNoAnswers = {true};

    test::RunHeadless(page, dialogs, path);

    std::vector<std::string> reports;
    for (const auto& box : dialogs.boxes) {
      EXPECT_NE(box.kind, ScriptedDialogs::Kind::AskYesNo) << box.text;
      if (box.kind == ScriptedDialogs::Kind::Message) reports.push_back(box.text);
    }
    EXPECT_FALSE(ErrorBoxLines(dialogs).empty());
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports[0].rfind(fault.message, 0), 0u) << reports[0];
    EXPECT_NE(reports[0].find("PushButton2_Click at line 124\r"), std::string::npos) << reports[0];
    EXPECT_EQ(page.tables1.entries, listed);
    EXPECT_EQ(page.pointers.back(), Pointer::Default);
  }
}

class PageServerLossTest : public ::testing::Test {
 protected:
  void SetUp() override { test::CreateTablesOfSeveralBatches(a_, b_); }

  std::string stagingPath() const { return folder_.filePath("temp.mdb").toStdString(); }

  // Runs "Start Joining" with the server stopped part-way, as a crash would, and starts
  // the server again. Returns the lines of the error boxes.
  std::vector<int> joinThroughLoss(std::optional<join::JoinStage> after, int turn, bool overwrite = false) {
    page_.choose(a_, "K", b_, "K");
    ScriptedDialogs dialogs;
    dialogs.textAnswers = {result_};
    if (overwrite) dialogs.yesNoAnswers = {true};
    test::ServerStopper stopper(after, turn);
    StartJoining(page_, dialogs, stopper, stagingPath(), [&](join::JoinStage stage) { stopper.stageEnded(stage); },
                 std::chrono::milliseconds(0));

    EXPECT_TRUE(stopper.stoppedOnce);
    const std::vector<int> lines = ErrorBoxLines(dialogs);
    EXPECT_FALSE(lines.empty());
    EXPECT_EQ(page_.pointers.back(), Pointer::Default);
    stopper.resume();
    return lines;
  }

  // "Start Joining" again on the same page once the server is back, as the user would:
  // no error, and the result listed once. A work table is swept only once it is a few
  // seconds old, so the run waits for that first.
  void joinAgain() {
    if (!test::WorkTablesOnServer().empty()) std::this_thread::sleep_for(std::chrono::seconds(6));
    ScriptedDialogs again;
    again.textAnswers = {result_};
    again.yesNoAnswers = {true};
    StartJoining(page_, again, events_, stagingPath());
    EXPECT_TRUE(ErrorBoxLines(again).empty()) << ::testing::PrintToString(again.texts());
    EXPECT_EQ(Listed(page_.tables1, result_), 1);
  }

  core::NoEvents events_;
  QTemporaryDir folder_;
  test::HeadlessJoinPage page_;
  std::string a_ = UniqueName("LOSS_A"), b_ = UniqueName("LOSS_B"), result_ = UniqueName("LOSS_R");
  test::DroppedAtEnd dropA_{a_}, dropB_{b_}, dropResult_{result_};
};

TEST_F(PageServerLossTest, DuringTheCopyIntoStaging) {
  const std::vector<int> lines = joinThroughLoss(std::nullopt, 20);
  ASSERT_FALSE(lines.empty());
  EXPECT_TRUE(lines.front() == 124 || lines.front() == 126) << lines.front();
  joinAgain();
}

TEST_F(PageServerLossTest, WhileANewTableIsWrittenItIsNotListed) {
  EXPECT_EQ(joinThroughLoss(join::JoinStage::StagingResultTable, 16), std::vector<int>{348});
  EXPECT_EQ(Listed(page_.tables1, result_), 0);
  joinAgain();
}

// "Yes" to overwrite, then the server goes away while the new rows are written: the lists
// still show the old table, once.
TEST_F(PageServerLossTest, WhileATableIsReplacedTheListsStillShowItOnce) {
  {
    db::OdbcConnection server = test::StandinConnection();
    test::CreateServerTable(server, result_, R"("OLD" text)", {{"kept"}, {"too"}});
  }
  page_.tables1.entries = {result_};
  page_.tables2.entries = {result_};

  EXPECT_EQ(joinThroughLoss(join::JoinStage::StagingResultTable, 16, true), std::vector<int>{348});

  EXPECT_EQ(Listed(page_.tables1, result_), 1);
  EXPECT_EQ(Listed(page_.tables2, result_), 1);
  joinAgain();
}

// Runs that the page's close box cuts short, on the same tables.
class PageCloseTest : public PageServerLossTest {};

// Closes the page at the first turn of the event loop once the condition holds, as the
// user's click on the close box would.
class ClosingPage final : public core::EventYield {
 public:
  ClosingPage(test::HeadlessJoinPage& page, std::function<bool()> when) : page_(page), when_(std::move(when)) {}
  void processEvents() override {
    if (when_()) page_.closed = true;
  }

 private:
  test::HeadlessJoinPage& page_;
  std::function<bool()> when_;
};

// The window's close box while the rows go to the server: the run stops at its next
// batch, says nothing beyond the name prompt, lists nothing and gives the bar and the
// pointer back.
TEST_F(PageCloseTest, ClosingThePageWhileTheTableIsWrittenStopsTheRunQuietly) {
  page_.choose(a_, "K", b_, "K");
  ScriptedDialogs dialogs;
  dialogs.textAnswers = {result_};
  ClosingPage closer(page_, [&] { return !page_.progress.empty(); });

  const join::JoinOutcome outcome = StartJoining(page_, dialogs, closer, stagingPath(), {}, std::chrono::milliseconds(0));

  EXPECT_TRUE(outcome.stopped());
  EXPECT_FALSE(outcome.written());
  EXPECT_EQ(dialogs.boxes.size(), 1u) << ::testing::PrintToString(dialogs.texts());  // the name prompt alone
  EXPECT_EQ(Listed(page_.tables1, result_), 0);
  EXPECT_EQ(page_.pointers.back(), Pointer::Default);
  ASSERT_FALSE(page_.progress.empty());
  EXPECT_EQ(page_.progress.back(), 0.0);
}

// Closed while the join is stored in the staging file: the run stops there.
TEST_F(PageCloseTest, ClosingThePageWhileTheJoinIsStoredStopsTheRun) {
  page_.choose(a_, "K", b_, "K");
  ScriptedDialogs dialogs;
  dialogs.textAnswers = {result_};
  bool storing = false;
  ClosingPage closer(page_, [&] { return storing; });

  const join::JoinOutcome outcome =
      StartJoining(page_, dialogs, closer, stagingPath(),
                   [&](join::JoinStage stage) { storing = storing || stage == join::JoinStage::JoinQuery; },
                   std::chrono::milliseconds(0));

  EXPECT_TRUE(outcome.stopped());
  EXPECT_EQ(page_.pointers.back(), Pointer::Default);
}

}  // namespace
}  // namespace varnolt::ui
