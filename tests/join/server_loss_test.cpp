#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <functional>
#include <optional>
#include <regex>
#include <thread>

#include "db/sqlite_connection.h"
#include "join/headless_join_page.h"
#include "join/work_table.h"
#include "oracle/catalogue.h"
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

  // The server's tables that are work tables of this program.
  static std::vector<std::string> workTables() {
    db::OdbcConnection server = test::StandinConnection();
    std::vector<std::string> found;
    for (const std::string& table : oracle::TableNames(server)) {
      if (WorkTable::IsWorkTableName(table)) found.push_back(table);
    }
    return found;
  }

  static bool serverHasTable(const std::string& name) {
    db::OdbcConnection server = test::StandinConnection();
    const std::vector<db::Value> parameters{name};
    return server.query("SELECT 1 FROM user_tables WHERE table_name = ?", parameters)->next();
  }

  // Runs the join with the server stopped part-way, as a crash would, and starts the
  // server again. Returns the lines reported.
  std::vector<int> joinThroughLoss(std::optional<JoinStage> after, int turn, bool overwrite = false) {
    page_.choose(a_, "K", b_, "K");
    ScriptedDialogs dialogs;
    dialogs.textAnswers = {result_};
    if (overwrite) dialogs.yesNoAnswers = {true};
    ServerStopper stopper(after, turn);
    ui::StartJoining(page_, dialogs, stopper, stagingPath(), [&](JoinStage stage) { stopper.stageEnded(stage); },
                     std::chrono::milliseconds(0));

    EXPECT_TRUE(stopper.stoppedOnce);
    const std::vector<int> lines = ReportedLines(dialogs);
    EXPECT_FALSE(lines.empty());
    EXPECT_EQ(page_.pointers.back(), ui::Pointer::Default);
    EXPECT_EQ(integrityCheck(), "ok");
    stopper.resume();
    return lines;
  }

  // Runs the join again on the same page once the server is back, as the user would:
  // the whole join is written and nothing of the lost run is left on the server. A work
  // table is swept only once it is a few seconds old, so the run waits for that first.
  void joinAgain() {
    if (!workTables().empty()) std::this_thread::sleep_for(std::chrono::seconds(6));
    ScriptedDialogs again;
    again.textAnswers = {result_};
    again.yesNoAnswers = {true};
    ui::StartJoining(page_, again, events_, stagingPath());
    EXPECT_TRUE(ReportedLines(again).empty()) << ::testing::PrintToString(again.texts());
    db::OdbcConnection server = test::StandinConnection();
    EXPECT_EQ(test::ServerTableRows(server, result_), test::ServerOwnJoin(server, a_, "K", b_, "K"));
    EXPECT_EQ(std::count(page_.tables1.entries.begin(), page_.tables1.entries.end(), result_), 1);
    EXPECT_EQ(workTables(), std::vector<std::string>{});
    EXPECT_EQ(integrityCheck(), "ok");
  }

  core::NoEvents events_;
  QTemporaryDir folder_;
  test::HeadlessJoinPage page_;
  std::string a_ = UniqueName("LOSS_A"), b_ = UniqueName("LOSS_B"), result_ = UniqueName("LOSS_R");
  test::DroppedAtEnd dropA_{a_}, dropB_{b_}, dropResult_{result_};
};

TEST_F(ServerLossTest, DuringTheCopyIntoStaging) {
  const std::vector<int> lines = joinThroughLoss(std::nullopt, 20);
  ASSERT_FALSE(lines.empty());
  EXPECT_TRUE(lines.front() == 124 || lines.front() == 126) << lines.front();
  joinAgain();
}

// The loss is one report, and no table appears under the new name: the rows went into a
// work table, which the next run that reaches the server removes.
TEST_F(ServerLossTest, WhileANewTableIsWrittenNothingAppearsUnderItsName) {
  const std::vector<int> lines = joinThroughLoss(JoinStage::StagingResultTable, 16);
  EXPECT_EQ(lines, std::vector<int>{348});
  EXPECT_FALSE(serverHasTable(result_));
  EXPECT_EQ(std::count(page_.tables1.entries.begin(), page_.tables1.entries.end(), result_), 0);
  // The server went away before the work table could be dropped: the next run does it.
  EXPECT_EQ(workTables().size(), 1u);
  joinAgain();
}

// "Yes" to overwrite, then the server goes away while the new rows are written: the old
// table keeps exactly its rows, and the lists still show it.
TEST_F(ServerLossTest, WhileATableIsReplacedTheOldOneKeepsItsRows) {
  {
    db::OdbcConnection server = test::StandinConnection();
    test::CreateServerTable(server, result_, R"("OLD" text)", {{"kept"}, {"too"}});
  }
  page_.tables1.entries = {result_};
  page_.tables2.entries = {result_};

  const std::vector<int> lines = joinThroughLoss(JoinStage::StagingResultTable, 16, true);

  EXPECT_EQ(lines, std::vector<int>{348});
  db::OdbcConnection server = test::StandinConnection();
  EXPECT_EQ(test::ServerTableRows(server, result_), (Rows{{"kept"}, {"too"}}));
  EXPECT_EQ(std::count(page_.tables1.entries.begin(), page_.tables1.entries.end(), result_), 1);
  EXPECT_EQ(std::count(page_.tables2.entries.begin(), page_.tables2.entries.end(), result_), 1);
  joinAgain();
}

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
// batch, says nothing, and leaves no table under the result's name and no work table.
TEST_F(ServerLossTest, ClosingThePageWhileTheTableIsWrittenLeavesNothingUnderItsName) {
  page_.choose(a_, "K", b_, "K");
  ScriptedDialogs dialogs;
  dialogs.textAnswers = {result_};
  ClosingPage closer(page_, [&] { return !page_.progress.empty(); });

  const join::JoinOutcome outcome = ui::StartJoining(page_, dialogs, closer, stagingPath(), {}, std::chrono::milliseconds(0));

  EXPECT_TRUE(outcome.stopped());
  EXPECT_FALSE(outcome.written());
  EXPECT_EQ(dialogs.boxes.size(), 1u) << ::testing::PrintToString(dialogs.texts());  // the name prompt alone
  EXPECT_FALSE(serverHasTable(result_));
  EXPECT_EQ(workTables(), std::vector<std::string>{});
  EXPECT_EQ(std::count(page_.tables1.entries.begin(), page_.tables1.entries.end(), result_), 0);
  EXPECT_EQ(page_.pointers.back(), ui::Pointer::Default);
  EXPECT_EQ(page_.progress.back(), 0.0);
}

// Closed while the join is stored in the staging file: the staging file keeps the result
// table of the earlier run, whole, and nothing of the stopped one.
TEST_F(ServerLossTest, ClosingThePageWhileTheJoinIsStoredKeepsTheEarlierStagingResult) {
  page_.choose(a_, "K", b_, "K");
  ScriptedDialogs first;
  first.textAnswers = {result_};
  ui::StartJoining(page_, first, events_, stagingPath());
  const auto stagedRows = [&] {
    db::SqliteConnection staging;
    staging.open(stagingPath());
    auto rows = staging.query("SELECT * FROM `" + result_ + "`");
    return test::SortedRows(*rows);
  };
  const Rows before = stagedRows();
  ASSERT_FALSE(before.empty());

  // The second run joins other fields, so its result would differ from the first.
  page_.choose(a_, "V", b_, "X");
  ScriptedDialogs second;
  second.textAnswers = {result_};
  second.yesNoAnswers = {true};
  bool storing = false;
  ClosingPage closer(page_, [&] { return storing; });
  const join::JoinOutcome outcome =
      ui::StartJoining(page_, second, closer, stagingPath(),
                       [&](JoinStage stage) { storing = storing || stage == JoinStage::JoinQuery; },
                       std::chrono::milliseconds(0));

  EXPECT_TRUE(outcome.stopped());
  EXPECT_EQ(stagedRows(), before);
  db::SqliteConnection staging;
  staging.open(stagingPath());
  auto tables = staging.query("SELECT name FROM sqlite_schema WHERE type = 'table' ORDER BY name");
  EXPECT_EQ(test::SortedRows(*tables), (Rows{{result_}, {"Table1"}, {"Table2"}}));
  EXPECT_EQ(integrityCheck(), "ok");
}

}  // namespace
}  // namespace varnolt::join
