#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <filesystem>

#include "db/sqlite_connection.h"
#include "join/headless_join_page.h"
#include "join/join_run.h"
#include "join/join_tables.h"
#include "support/scripted_dialogs.h"

namespace varnolt::join {
namespace {

using test::DroppedAtEnd;
using test::Rows;
using test::RunHeadless;
using test::ScriptedDialogs;
using test::UniqueName;

struct StageLog {
  std::function<void(JoinStage)> recorder() {
    return [this](JoinStage stage) { stages.push_back(stage); };
  }
  std::vector<JoinStage> stages;
};

class JoinRunTest : public ::testing::Test {
 protected:
  std::string stagingPath() const { return folder_.filePath("temp.mdb").toStdString(); }

  void createDeptAndLocation() { test::CreateDeptAndLocation(server_, a_, b_); }

  // The staging table's rows in stored order, null kept apart from the empty text.
  Rows stagingRows(const std::string& table) {
    db::SqliteConnection staging;
    staging.open(stagingPath());
    auto rows = staging.query("SELECT * FROM `" + table + "`");
    return test::SortedRows(*rows);
  }

  QTemporaryDir folder_;
  db::OdbcConnection server_ = test::StandinConnection();
  test::HeadlessJoinPage page_;
  ScriptedDialogs dialogs_;
  std::string a_ = UniqueName("DEPT"), b_ = UniqueName("LOC"), result_ = UniqueName("JOINED");
  DroppedAtEnd dropA_{a_}, dropB_{b_}, dropResult_{result_};
};

TEST_F(JoinRunTest, TheNewTableHoldsTheServersOwnFullOuterJoin) {
  createDeptAndLocation();
  page_.choose(a_, "DEPTNO", b_, "DEPTNO");
  dialogs_.textAnswers = {result_};
  StageLog log;
  ASSERT_FALSE(std::filesystem::exists(stagingPath()));  // a missing staging file is created

  RunHeadless(page_, dialogs_, stagingPath(), log.recorder());

  ASSERT_EQ(dialogs_.boxes.size(), 1u) << dialogs_.texts().back();
  EXPECT_EQ(dialogs_.boxes[0].kind, ScriptedDialogs::Kind::AskText);
  EXPECT_EQ(dialogs_.boxes[0].text, "Enter name of new table: ");
  EXPECT_EQ(dialogs_.boxes[0].title, "Varnolt");

  const Rows expected = test::ServerOwnJoin(server_, a_, "DEPTNO", b_, "DEPTNO");
  EXPECT_EQ(expected.size(), 11u);  // 5 matched, 3 unmatched on each side; duplicates once
  EXPECT_EQ(test::ServerTableRows(server_, result_), expected);
  EXPECT_EQ(test::ServerTableColumns(server_, result_),
            (std::vector<std::string>{"DEPTNO", "Id", "NAME", "NOTE", "DEPTNO1", "ID1", "LOC"}));
  // The staging result table holds the same rows: every value whole, no value turned
  // into a null or a boolean.
  EXPECT_EQ(stagingRows(result_), expected);

  EXPECT_EQ(page_.tables1.entries, (std::vector<std::string>{a_, result_}));
  EXPECT_EQ(page_.tables2.entries, (std::vector<std::string>{b_, result_}));
  EXPECT_EQ(page_.pointers.front(), ui::Pointer::Hourglass);
  EXPECT_EQ(page_.pointers.back(), ui::Pointer::Default);
  ASSERT_GE(page_.progress.size(), 2u);
  EXPECT_EQ(page_.progress[page_.progress.size() - 2], 100.0);
  EXPECT_EQ(page_.progress.back(), 0.0);
  EXPECT_EQ(log.stages, (std::vector<JoinStage>{JoinStage::FirstCopy, JoinStage::SecondCopy, JoinStage::Retypes,
                                                JoinStage::JoinQuery,
                                                JoinStage::StagingResultTable, JoinStage::ServerTable}));
}

TEST_F(JoinRunTest, TheSameTableInBothPanesJoinsTwoCopiesOfIt) {
  createDeptAndLocation();
  page_.choose(a_, "Id", a_, "Id");
  dialogs_.textAnswers = {result_};
  RunHeadless(page_, dialogs_, stagingPath());

  EXPECT_EQ(dialogs_.boxes.size(), 1u) << dialogs_.texts().back();
  EXPECT_EQ(test::ServerTableRows(server_, result_), test::ServerOwnJoin(server_, a_, "Id", a_, "Id"));
  EXPECT_EQ(test::ServerTableColumns(server_, result_),
            (std::vector<std::string>{"DEPTNO", "Id", "NAME", "NOTE", "DEPTNO1", "Id1", "NAME1", "NOTE1"}));
}

// The result's name may be one the staging file already uses: a staged copy's own name
// (in any case) or an earlier result's. The new table still holds exactly the join.
TEST_F(JoinRunTest, AResultNamedLikeAStagingTableStillHoldsTheJoin) {
  createDeptAndLocation();
  const Rows expected = test::ServerOwnJoin(server_, a_, "DEPTNO", b_, "DEPTNO");
  for (const std::string& name : {std::string("Table1"), std::string("TABLE2"), result_}) {
    SCOPED_TRACE(name);
    DroppedAtEnd dropName(name);
    server_.execute("DROP TABLE IF EXISTS " + oracle::QuoteOracleName(name));
    test::HeadlessJoinPage page;
    page.choose(a_, "DEPTNO", b_, "DEPTNO");
    ScriptedDialogs dialogs;
    dialogs.textAnswers = {name};
    RunHeadless(page, dialogs, stagingPath());
    EXPECT_EQ(dialogs.boxes.size(), 1u) << dialogs.texts().back();
    EXPECT_EQ(test::ServerTableRows(server_, name), expected);
    EXPECT_EQ(stagingRows(name), expected);
  }
}

TEST_F(JoinRunTest, ACancelledNameEndsTheRunQuietlyAfterTheCopies) {
  createDeptAndLocation();
  page_.choose(a_, "DEPTNO", b_, "DEPTNO");
  RunHeadless(page_, dialogs_, stagingPath());

  ASSERT_EQ(dialogs_.boxes.size(), 1u);
  EXPECT_EQ(dialogs_.boxes[0].kind, ScriptedDialogs::Kind::AskText);
  EXPECT_EQ(page_.pointers, (std::vector<ui::Pointer>{ui::Pointer::Hourglass, ui::Pointer::Default}));
  EXPECT_TRUE(page_.progress.empty());
  EXPECT_EQ(page_.tables1.entries, std::vector<std::string>{a_});
  EXPECT_EQ(stagingRows("Table1").size(), test::DeptRows().size());
  db::SqliteConnection staging;
  staging.open(stagingPath());
  auto tables = staging.query("SELECT name FROM sqlite_schema WHERE type = 'table' ORDER BY name");
  EXPECT_EQ(test::SortedRows(*tables), (Rows{{"Table1"}, {"Table2"}}));
}

TEST_F(JoinRunTest, AnEmptyResultCreatesBothTablesWithoutRows) {
  test::CreateServerTable(server_, a_, R"("K" varchar(10), "V" varchar(10))", {});
  test::CreateServerTable(server_, b_, R"("K" varchar(10), "W" varchar(10))", {});
  page_.choose(a_, "K", b_, "K");
  dialogs_.textAnswers = {result_};
  RunHeadless(page_, dialogs_, stagingPath());

  EXPECT_EQ(dialogs_.boxes.size(), 1u) << dialogs_.texts().back();
  EXPECT_EQ(test::ServerTableColumns(server_, result_), (std::vector<std::string>{"K", "V", "K1", "W"}));
  EXPECT_TRUE(test::ServerTableRows(server_, result_).empty());
  EXPECT_TRUE(stagingRows(result_).empty());
  for (double percent : page_.progress) EXPECT_EQ(percent, 0.0);  // the bar never moves
  EXPECT_EQ(page_.tables1.entries.back(), result_);
  EXPECT_EQ(page_.tables2.entries.back(), result_);
}

TEST_F(JoinRunTest, WithoutASelectionInEveryListOnlyTheMessageIsShown) {
  for (int unselected = 0; unselected < 4; ++unselected) {
    test::HeadlessJoinPage page;
    page.choose(a_, "DEPTNO", b_, "DEPTNO");
    test::EntryList* lists[] = {&page.tables1, &page.fields1, &page.tables2, &page.fields2};
    lists[unselected]->selected = -1;
    ScriptedDialogs dialogs;
    RunHeadless(page, dialogs, stagingPath());
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.boxes[0].text, "Please select a table and field from each database.");
    EXPECT_EQ(dialogs.boxes[0].title, "Varnolt");
    EXPECT_EQ(dialogs.boxes[0].icon, core::MessageIcon::None);
    EXPECT_TRUE(page.pointers.empty());
  }
  EXPECT_FALSE(std::filesystem::exists(stagingPath()));
}

// A table the run cannot copy is reported once, with the step that failed, and the run
// ends there: no name is asked and nothing is written.
TEST_F(JoinRunTest, AFailingCopyIsReportedWithItsLine) {
  createDeptAndLocation();
  page_.choose(a_, "DEPTNO", UniqueName("MISSING"), "DEPTNO");
  dialogs_.textAnswers = {result_};
  RunHeadless(page_, dialogs_, stagingPath());

  const auto texts = dialogs_.texts();
  ASSERT_EQ(texts.size(), 1u) << ::testing::PrintToString(texts);
  EXPECT_NE(texts[0].find("does not exist"), std::string::npos) << texts[0];
  EXPECT_NE(texts[0].find("in Kestrune11/7/2013.Form2.PushButton2_Click at line 126"), std::string::npos) << texts[0];
  EXPECT_EQ(dialogs_.boxes[0].title, "Application Error");
  EXPECT_EQ(page_.pointers.back(), ui::Pointer::Default);
  EXPECT_EQ(dialogs_.textAnswers.size(), 1u);  // the name was never asked
}

}  // namespace
}  // namespace varnolt::join
