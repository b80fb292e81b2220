#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <iterator>

#include "join/join_tables.h"
#include "oracle/catalogue.h"
#include "support/scripted_dialogs.h"
#include "ui/headless_join_page.h"

// "Start Joining" on the join page, run on the stand-in: what the page shows of a run —
// its boxes, its pointer, its progress bar and its table lists. What the run writes is
// the engine's, tested through its request.
namespace varnolt::ui {
namespace {

using test::DroppedAtEnd;
using test::Rows;
using test::ScriptedDialogs;
using test::UniqueName;

class PageRunTest : public ::testing::Test {
 protected:
  std::string stagingPath() const { return folder_.filePath("temp.mdb").toStdString(); }

  // Two small tables of a key and a value, chosen on the page by their keys.
  void createAndChoose(const Rows& rowsA, const Rows& rowsB) {
    test::CreateServerTable(server_, a_, R"("K" text, "V" text)", rowsA);
    test::CreateServerTable(server_, b_, R"("K" text, "W" text)", rowsB);
    page_.choose(a_, "K", b_, "K");
  }

  join::JoinOutcome startJoining() { return test::RunHeadless(page_, dialogs_, stagingPath()); }

  // The boxes of error reports the run showed, in order.
  std::vector<ScriptedDialogs::Box> errorBoxes() const {
    std::vector<ScriptedDialogs::Box> errors;
    std::copy_if(dialogs_.boxes.begin(), dialogs_.boxes.end(), std::back_inserter(errors),
                 [](const ScriptedDialogs::Box& box) { return box.kind == ScriptedDialogs::Kind::Message; });
    return errors;
  }

  QTemporaryDir folder_;
  db::OdbcConnection server_ = test::StandinConnection();
  test::HeadlessJoinPage page_;
  ScriptedDialogs dialogs_;
  std::string a_ = UniqueName("DEPT"), b_ = UniqueName("LOC"), result_ = UniqueName("JOINED");
  DroppedAtEnd dropA_{a_}, dropB_{b_}, dropResult_{result_};
};

TEST_F(PageRunTest, ANewTableIsListedInBothPanesAfterTheNamePrompt) {
  test::CreateDeptAndLocation(server_, a_, b_);
  page_.choose(a_, "DEPTNO", b_, "DEPTNO");
  dialogs_.textAnswers = {result_};

  EXPECT_TRUE(startJoining().written());

  ASSERT_EQ(dialogs_.boxes.size(), 1u) << dialogs_.texts().back();
  EXPECT_EQ(dialogs_.boxes[0].kind, ScriptedDialogs::Kind::AskText);
  EXPECT_EQ(dialogs_.boxes[0].text, "Enter name of new table: ");
  EXPECT_EQ(dialogs_.boxes[0].title, "Varnolt");
  EXPECT_EQ(page_.tables1.entries, (std::vector<std::string>{a_, result_}));
  EXPECT_EQ(page_.tables2.entries, (std::vector<std::string>{b_, result_}));
  EXPECT_EQ(page_.pointers.front(), Pointer::Hourglass);
  EXPECT_EQ(page_.pointers.back(), Pointer::Default);
  ASSERT_GE(page_.progress.size(), 2u);
  EXPECT_EQ(page_.progress[page_.progress.size() - 2], 100.0);
  EXPECT_EQ(page_.progress.back(), 0.0);
}

TEST_F(PageRunTest, AnEmptyResultIsListedAndTheBarNeverMoves) {
  createAndChoose({}, {});
  dialogs_.textAnswers = {result_};

  startJoining();

  EXPECT_EQ(dialogs_.boxes.size(), 1u) << dialogs_.texts().back();
  for (double percent : page_.progress) EXPECT_EQ(percent, 0.0);
  EXPECT_EQ(page_.tables1.entries.back(), result_);
  EXPECT_EQ(page_.tables2.entries.back(), result_);
}

TEST_F(PageRunTest, ACancelledNameLeavesThePageAsItWas) {
  test::CreateDeptAndLocation(server_, a_, b_);
  page_.choose(a_, "DEPTNO", b_, "DEPTNO");

  startJoining();

  ASSERT_EQ(dialogs_.boxes.size(), 1u);
  EXPECT_EQ(dialogs_.boxes[0].kind, ScriptedDialogs::Kind::AskText);
  EXPECT_EQ(page_.pointers, (std::vector<Pointer>{Pointer::Hourglass, Pointer::Default}));
  EXPECT_TRUE(page_.progress.empty());
  EXPECT_EQ(page_.tables1.entries, std::vector<std::string>{a_});
}

TEST_F(PageRunTest, WithoutASelectionInEveryListOnlyTheMessageIsShown) {
  for (int unselected = 0; unselected < 4; ++unselected) {
    test::HeadlessJoinPage page;
    page.choose(a_, "DEPTNO", b_, "DEPTNO");
    test::EntryList* lists[] = {&page.tables1, &page.fields1, &page.tables2, &page.fields2};
    lists[unselected]->selected = -1;
    ScriptedDialogs dialogs;
    test::RunHeadless(page, dialogs, stagingPath());
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.boxes[0].text, "Please select a table and field from each database.");
    EXPECT_EQ(dialogs.boxes[0].title, "Varnolt");
    EXPECT_EQ(dialogs.boxes[0].icon, core::MessageIcon::None);
    EXPECT_TRUE(page.pointers.empty());
  }
  EXPECT_FALSE(std::filesystem::exists(stagingPath()));
}

// A table the run cannot copy: one error box, in the window's words, and no name asked.
TEST_F(PageRunTest, AFailingCopyIsReportedWithItsLine) {
  test::CreateDeptAndLocation(server_, a_, b_);
  page_.choose(a_, "DEPTNO", UniqueName("MISSING"), "DEPTNO");
  dialogs_.textAnswers = {result_};

  startJoining();

  const auto texts = dialogs_.texts();
  ASSERT_EQ(texts.size(), 1u) << ::testing::PrintToString(texts);
  EXPECT_NE(texts[0].find("does not exist"), std::string::npos) << texts[0];
  EXPECT_NE(texts[0].find("in Kestrune11/7/2013.Form2.PushButton2_Click at line 126"), std::string::npos) << texts[0];
  EXPECT_EQ(dialogs_.boxes[0].title, "Application Error");
  EXPECT_EQ(page_.pointers.back(), Pointer::Default);
  EXPECT_EQ(dialogs_.textAnswers.size(), 1u);  // the name was never asked
}

// Each row the server refuses is an error box of its own at the write's line; the other
// rows are written, the table listed and the bar run to its end.
TEST_F(PageRunTest, RowsTheServerRejectsAreEachAnErrorBox) {
  createAndChoose({{"1", std::string(2001, 'x')}, {"2", "two"}, {"3", std::string(2001, 'y')}}, {{"1", "one"}});
  dialogs_.textAnswers = {result_};

  startJoining();

  const auto errors = errorBoxes();
  ASSERT_EQ(errors.size(), 2u) << ::testing::PrintToString(dialogs_.texts());
  EXPECT_EQ(dialogs_.boxes.size(), 3u);  // and the name prompt
  for (const auto& box : errors) {
    EXPECT_EQ(box.title, "Application Error");
    EXPECT_EQ(box.text.rfind("Row ", 0), 0u) << box.text;
    EXPECT_NE(box.text.find("value too long"), std::string::npos) << box.text;
    EXPECT_NE(box.text.find("in Kestrune11/7/2013.Form2.PushButton2_Click at line 348\r\r"), std::string::npos)
        << box.text;
  }
  EXPECT_EQ(page_.tables1.entries, (std::vector<std::string>{a_, result_}));
  EXPECT_EQ(page_.tables2.entries, (std::vector<std::string>{b_, result_}));
  ASSERT_GE(page_.progress.size(), 2u);
  EXPECT_TRUE(std::is_sorted(page_.progress.begin(), page_.progress.end() - 1));
  EXPECT_EQ(page_.progress[page_.progress.size() - 2], 100.0);
  EXPECT_EQ(page_.progress.back(), 0.0);
  EXPECT_EQ(page_.pointers.back(), Pointer::Default);
}

// A server table of that name that the lists do not show is someone else's: no question
// is asked, its creation fails at the write's line, and the lists do not show it after.
TEST_F(PageRunTest, AnUnlistedServerTableOfThatNameIsNotAskedAbout) {
  createAndChoose({{"1", "a"}, {"2", "b"}}, {{"1", "c"}});
  test::CreateServerTable(server_, result_, R"("K" varchar(10), "V" varchar(10))", {{"theirs", "kept"}});
  dialogs_.textAnswers = {result_};

  startJoining();

  ASSERT_EQ(dialogs_.boxes.size(), 2u) << ::testing::PrintToString(dialogs_.texts());
  EXPECT_EQ(dialogs_.boxes[1].kind, ScriptedDialogs::Kind::Message);
  EXPECT_NE(dialogs_.boxes[1].text.find("already exists"), std::string::npos) << dialogs_.boxes[1].text;
  EXPECT_NE(dialogs_.boxes[1].text.find("at line 306"), std::string::npos) << dialogs_.boxes[1].text;
  EXPECT_EQ(page_.tables1.entries, std::vector<std::string>{a_});  // not listed as this run's table
  EXPECT_EQ(page_.tables2.entries, std::vector<std::string>{b_});
}

// The question is asked when the lists show the name in any case; the replacement then
// uses the name exactly as typed, finds no table of that name, and ends the write.
TEST_F(PageRunTest, TheOverwriteQuestionMatchesIgnoringCaseButTheRemovalIsExact) {
  createAndChoose({{"1", "a"}}, {{"1", "b"}});
  std::string upper = result_;
  std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
  std::string lower = upper;
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  DroppedAtEnd dropUpper(upper), dropLower(lower);
  test::CreateServerTable(server_, upper, R"("K" varchar(10))", {{"old"}});
  page_.tables1.entries.push_back(upper);
  page_.tables2.entries.push_back(upper);
  dialogs_.textAnswers = {lower};
  dialogs_.yesNoAnswers = {true};

  startJoining();

  ASSERT_EQ(dialogs_.boxes.size(), 3u) << ::testing::PrintToString(dialogs_.texts());
  EXPECT_EQ(dialogs_.boxes[1].kind, ScriptedDialogs::Kind::AskYesNo);
  EXPECT_EQ(dialogs_.boxes[1].text, "Would you like to overwrite " + lower + "?");
  EXPECT_EQ(dialogs_.boxes[1].title, "Overwrite?");
  EXPECT_NE(dialogs_.boxes[2].text.find("at line 278"), std::string::npos) << dialogs_.boxes[2].text;
  EXPECT_EQ(test::ServerTableRows(server_, upper), (Rows{{"old"}}));
  EXPECT_FALSE(oracle::TableExists(server_, lower));
  EXPECT_EQ(page_.tables1.entries, (std::vector<std::string>{a_, upper}));
  EXPECT_EQ(page_.tables2.entries, (std::vector<std::string>{b_, upper}));
}

}  // namespace
}  // namespace varnolt::ui
