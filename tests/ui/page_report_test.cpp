/*
 * Feeds a PageReport, built on a headless join page and scripted dialogs, one report at a time and
 * checks what reaches the page: the pointer and progress values it records, the entries of its two
 * table lists, and the error boxes with their title, icon and text. A stop request is read from
 * the page's closed flag. The second part checks WrittenLine, which turns a run's outcome into the
 * line under the progress bar, with Written and Differing building the outcomes it is given.
 */
#include <gtest/gtest.h>

#include <functional>

#include "ui/headless_join_page.h"
#include "support/scripted_dialogs.h"
#include "ui/start_joining.h"

// What the join run reports, as the join page shows it: one row per report.
namespace varnolt::ui {
namespace {

using test::ScriptedDialogs;

TEST(PageReport, EachReportBecomesWhatThePageShows) {
  struct Case {
    const char* report;
    std::function<void(PageReport&)> tell;
    std::function<void(const test::HeadlessJoinPage&, const ScriptedDialogs&)> check;
  };
  // Each case names itself for SCOPED_TRACE, calls one or more report methods through tell, and
  // then inspects the page and the boxes through check.
  const std::vector<Case> cases = {
      {"busy", [](PageReport& r) { r.busy(true); r.busy(false); },
       [](const auto& page, const auto&) {
         // Each busy call records one entry: true records the hourglass, false the default
         // pointer.
         EXPECT_EQ(page.pointers, (std::vector<Pointer>{Pointer::Hourglass, Pointer::Default}));
       }},
      {"progress", [](PageReport& r) { r.progress(25); r.progress(100); r.progress(0); },
       [](const auto& page, const auto&) { EXPECT_EQ(page.progress, (std::vector<double>{25, 100, 0})); }},
      {"table created", [](PageReport& r) { r.tableCreated("EMP_DEPT"); },
       [](const auto& page, const auto&) {
         // tableCreated appends the name to both lists even when an equal entry is already there:
         // {EMP, EMP_DEPT, emp_dept} becomes {EMP, EMP_DEPT, emp_dept, EMP_DEPT}.
         EXPECT_EQ(page.tables1.entries, (std::vector<std::string>{"EMP", "EMP_DEPT", "emp_dept", "EMP_DEPT"}));
         EXPECT_EQ(page.tables2.entries, (std::vector<std::string>{"EMP_DEPT", "EMP_DEPT"}));
       }},
      {"table dropped: exact entries only", [](PageReport& r) { r.tableDropped("EMP_DEPT"); },
       [](const auto& page, const auto&) {
         // tableDropped removes exact matches only: EMP_DEPT goes, emp_dept differs in case and
         // stays, and tables2, which held only EMP_DEPT, is left empty.
         EXPECT_EQ(page.tables1.entries, (std::vector<std::string>{"EMP", "emp_dept"}));
         EXPECT_TRUE(page.tables2.entries.empty());
       }},
      {"step failed", [](PageReport& r) { r.stepFailed({.step = join::JoinStep::CopySecond, .text = "relation does not exist"}); },
       [](const auto&, const auto& dialogs) {
         ASSERT_EQ(dialogs.boxes.size(), 1u);
         EXPECT_EQ(dialogs.boxes[0].title, "Application Error");
         EXPECT_EQ(dialogs.boxes[0].icon, core::MessageIcon::Exclamation);
         EXPECT_EQ(dialogs.boxes[0].text.rfind("relation does not exist\r\nin Kestrune11/7/2013.Form2.PushButton2_Click at line 126\r\r", 0), 0u)
             << dialogs.boxes[0].text;
       }},
      {"a write failed as a whole: the table not written",
       [](PageReport& r) {
         // A lost connection adds a sentence naming the unwritten table, ahead of the line that
         // the write step reports, 348.
         r.stepFailed({.step = join::JoinStep::WriteRows,
                       .text = "server closed the connection",
                       .kind = join::FailureKind::ConnectionLost,
                       .unwrittenTable = "R"});
         // Without a kind the failure keeps its default, and the text only says that the table was
         // not written.
         r.stepFailed({.step = join::JoinStep::WriteRows, .text = "disk full", .unwrittenTable = "R"});
       },
       [](const auto&, const auto& dialogs) {
         ASSERT_EQ(dialogs.boxes.size(), 2u);
         EXPECT_EQ(dialogs.boxes[0].text.rfind("server closed the connection\r\nThe connection to the server was lost: R "
                                               "was not written.\r\nin Kestrune11/7/2013.Form2.PushButton2_Click at line 348",
                                               0),
                   0u)
             << dialogs.boxes[0].text;
         EXPECT_EQ(dialogs.boxes[1].text.rfind("disk full\r\nR was not written.\r\nin Kestrune11", 0), 0u)
             << dialogs.boxes[1].text;
       }},
      {"row rejected: line 348", [](PageReport& r) { r.rowRejected("Row 3 of the result was not written: too long"); },
       [](const auto&, const auto& dialogs) {
         // A rejected row is a box of its own, at the same line as the write step.
         ASSERT_EQ(dialogs.boxes.size(), 1u);
         EXPECT_NE(dialogs.boxes[0].text.find("too long\r\nin Kestrune11/7/2013.Form2.PushButton2_Click at line 348"),
                   std::string::npos)
             << dialogs.boxes[0].text;
       }},
  };
  // Each case gets a new page, freshly seeded lists and new dialogs, so a check sees only what its
  // own case did.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.report);
    test::HeadlessJoinPage page;
    page.tables1.entries = {"EMP", "EMP_DEPT", "emp_dept"};
    page.tables2.entries = {"EMP_DEPT"};
    ScriptedDialogs dialogs;
    PageReport report(page, dialogs);
    c.tell(report);
    c.check(page, dialogs);
  }
}

TEST(PageReport, AStopIsAskedOfThePagesCloseBox) {
  test::HeadlessJoinPage page;
  ScriptedDialogs dialogs;
  PageReport report(page, dialogs);
  // stopRequested reads the closed flag on every call, so a close that happens after the report is
  // built is still seen.
  EXPECT_FALSE(report.stopRequested());
  page.closed = true;
  EXPECT_TRUE(report.stopRequested());
}

}  // namespace
}  // namespace varnolt::ui

namespace varnolt::ui {
namespace {

// Builds an outcome that ended Written under the name CHANGES, the name each expected line starts
// with.
join::JoinOutcome Written(std::size_t rows, std::size_t rejected, std::optional<join::ComparisonSummary> comparison) {
  join::JoinOutcome outcome;
  outcome.end = join::RunEnd::Written;
  outcome.resultName = "CHANGES";
  outcome.rowsWritten = rows;
  outcome.rowsRejected = rejected;
  outcome.comparison = std::move(comparison);
  return outcome;
}

join::ComparisonSummary Differing(std::int64_t changed, std::int64_t aOnly, std::int64_t bOnly) {
  join::ComparisonSummary summary;
  summary.changed = changed;
  summary.aOnly = aOnly;
  summary.bOnly = bOnly;
  // equal is never printed, but it separates two cases below: 1,504 written is the 1,204 differing
  // rows plus these 300.
  summary.equal = 300;
  return summary;
}

// The line under the progress bar says what a run wrote, and of a comparison how many
// rows differ and how.
TEST(WrittenLine, SaysWhatARunWroteAndHowTheComparedRowsDiffer) {
  join::JoinOutcome failed;
  failed.end = join::RunEnd::Failed;
  // The wording follows the counts. With 1,204 written and 1,000 + 150 + 54 = 1,204 differing, the
  // line reads "1,204 rows differ", and with 1,504 written it reads "1,504 rows, 1,204 differ". A
  // count of 1 takes the singular "row differs". With rejected rows a closing "2 rejected." is
  // added, while the differ count stays the summary's 1,204 even though only 1,202 rows were
  // written.
  const struct {
    const char* label;
    join::JoinOutcome outcome;
    std::string line;
  } cases[] = {
      {"a join", Written(1234, 2, std::nullopt), "CHANGES written: 1,234 rows, 2 rejected."},
      {"the rows that differ", Written(1204, 0, Differing(1000, 150, 54)),
       "CHANGES written: 1,204 rows differ — 1,000 changed, 150 only in table 1, 54 only in table 2."},
      {"every row", Written(1504, 0, Differing(1000, 150, 54)),
       "CHANGES written: 1,504 rows, 1,204 differ — 1,000 changed, 150 only in table 1, 54 only in table 2."},
      {"one row", Written(1, 0, Differing(0, 1, 0)),
       "CHANGES written: 1 row differs — 0 changed, 1 only in table 1, 0 only in table 2."},
      {"none", Written(0, 0, Differing(0, 0, 0)),
       "CHANGES written: 0 rows differ — 0 changed, 0 only in table 1, 0 only in table 2."},
      {"rows rejected", Written(1202, 2, Differing(1000, 150, 54)),
       "CHANGES written: 1,204 rows differ — 1,000 changed, 150 only in table 1, 54 only in table 2. 2 rejected."},
      {"nothing written", failed, "Nothing was written."},
  };
  // Each case's label is added to the failure message, so a mismatch names the case it came from.
  for (const auto& c : cases) EXPECT_EQ(WrittenLine(c.outcome), c.line) << c.label;
}

}  // namespace
}  // namespace varnolt::ui
