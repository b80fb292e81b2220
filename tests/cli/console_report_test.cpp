#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <regex>
#include <sstream>

#include "cli/console_report.h"

namespace varnolt::cli {
namespace {

using join::JoinStage;

// Drives a report through a run that copies, joins, stores, and writes to the server
// with one rejected row and one failed step.
std::string ReportOfARun(ProgressDisplay display, std::string* howFarMidWrite = nullptr) {
  std::ostringstream out;
  ConsoleReport report(out, display, "EMP", "DEPT", "R", [] { return false; });
  for (JoinStage stage : {JoinStage::FirstCopy, JoinStage::SecondCopy, JoinStage::Retypes, JoinStage::JoinQuery,
                          JoinStage::StagingResultTable}) {
    report.stageStarted(stage);
    report.stageEnded(stage);
  }
  report.stageStarted(JoinStage::ServerTable);
  report.progress(10);
  report.progress(10.5);
  report.rowRejected("value too long");
  report.progress(55);
  if (howFarMidWrite) *howFarMidWrite = report.howFar();
  report.stepFailed(370, "disk full");
  report.progress(100);
  report.progress(0);
  report.stageEnded(JoinStage::ServerTable);
  report.finish();
  return out.str();
}

// The text as a terminal leaves it: each line as last drawn after "\r" and erasing.
std::string AsShown(const std::string& text) {
  std::string shown, line;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text.compare(i, 4, "\r\033[K") == 0) {
      line.clear();
      i += 3;
    } else if (text[i] == '\n') {
      shown += line + '\n';
      line.clear();
    } else {
      line += text[i];
    }
  }
  return shown + line;
}

std::string WithoutTimes(const std::string& text) {
  return std::regex_replace(text, std::regex("[0-9]+\\.[0-9] s"), "T");
}

TEST(ConsoleReport, WritesOneLinePerStageWhenNotOnATerminal) {
  EXPECT_EQ(WithoutTimes(ReportOfARun(ProgressDisplay::Lines)),
            "Copying EMP into staging: done in T\n"
            "Copying DEPT into staging: done in T\n"
            "Preparing the join fields: done in T\n"
            "Joining: done in T\n"
            "Storing the result in staging: done in T\n"
            "varnolt-join: row rejected: value too long\n"
            "varnolt-join: failed at line 370: disk full\n"
            "Writing R to the server: failed after T\n");
}

TEST(ConsoleReport, RedrawsTheStageLineInPlaceOnATerminal) {
  std::string howFar;
  const std::string text = ReportOfARun(ProgressDisplay::InPlace, &howFar);
  EXPECT_NE(text.find("Writing R to the server ... 10%"), std::string::npos) << text;
  EXPECT_NE(text.find("Writing R to the server ... 100%"), std::string::npos) << text;
  // Messages never run into the progress line.
  EXPECT_EQ(WithoutTimes(AsShown(text)),
            "Copying EMP into staging: done in T\n"
            "Copying DEPT into staging: done in T\n"
            "Preparing the join fields: done in T\n"
            "Joining: done in T\n"
            "Storing the result in staging: done in T\n"
            "varnolt-join: row rejected: value too long\n"
            "varnolt-join: failed at line 370: disk full\n"
            "Writing R to the server: failed after T\n");
  EXPECT_EQ(howFar, "while writing R to the server (55%)");
}

TEST(ConsoleReport, ShowsOnlyRejectedRowsAndFailuresWhenQuiet) {
  EXPECT_EQ(ReportOfARun(ProgressDisplay::None),
            "varnolt-join: row rejected: value too long\n"
            "varnolt-join: failed at line 370: disk full\n");
}

// The engine's watcher threads ask the report whether to cancel; the answer is the stop
// flag's, whichever thread asks.
TEST(ConsoleReport, AnswersTheStopQuestionOnAnyThread) {
  std::atomic<bool> stop{false};
  std::ostringstream out;
  const ConsoleReport console(out, ProgressDisplay::None, "EMP", "DEPT", "R", [&] { return stop.load(); });
  const join::JoinReport& report = console;
  const auto askElsewhere = [&] {
    return std::async(std::launch::async, [&] { return report.stopSignalled(); }).get();
  };

  EXPECT_FALSE(askElsewhere());
  stop = true;
  EXPECT_TRUE(askElsewhere());
}

}  // namespace
}  // namespace varnolt::cli
