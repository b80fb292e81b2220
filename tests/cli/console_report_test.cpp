/*
 * Tests the console report the join command writes while a join runs. ReportOfARun drives one
 * report through fixed stages, progress, a rejected row and a lost connection in each of the three
 * progress displays; AsShown replays carriage returns and erase sequences the way a terminal
 * leaves them, and WithoutTimes replaces elapsed times so the output compares exactly. Further
 * tests cover the wording of each failed step, a refusal, a stop that comes mid-stage, and the
 * stop question asked from another thread.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <regex>
#include <sstream>

#include "cli/console_report.h"

namespace varnolt::cli {
namespace {

using join::JoinStage;

// The names of a run of EMP and DEPT on DEPTNO into R, which exists already.
RunNames Names() {
  RunNames names;
  names.tableA = "EMP";
  names.fieldA = "DEPTNO";
  names.tableB = "DEPT";
  names.fieldB = "DEPTNO";
  names.result = "R";
  names.staging = "/tmp/temp.mdb";
  names.resultExists = true;
  // The key column positions pick which of a rejected row's values are shown: with values {"7369",
  // "20", null, "x"}, position 1 gives '20' for EMP.DEPTNO and position 2 gives null for
  // DEPT.DEPTNO, as kRejectedAndLost expects.
  names.keyColumnA = 1;
  names.keyColumnB = 2;
  return names;
}

// Drives a report through a run that copies, joins, stores, and writes to the server
// with one rejected row, until the connection is lost.
std::string ReportOfARun(ProgressDisplay display, std::string* howFarMidWrite = nullptr) {
  std::ostringstream out;
  // The stop callback always answers false, so no stage here is cut short.
  ConsoleReport report(out, display, Names(), [] { return false; });
  for (JoinStage stage : {JoinStage::FirstCopy, JoinStage::SecondCopy, JoinStage::Retypes, JoinStage::JoinQuery,
                          JoinStage::StagingResultTable}) {
    report.stageStarted(stage);
    report.stageEnded(stage);
  }
  report.stageStarted(JoinStage::ServerTable);
  report.progress(10);
  report.progress(10.5);
  // The rejected row is reported through the JoinReport base, the interface the engine calls.
  join::JoinReport& engineSide = report;
  engineSide.rowRejectedWithValues({3, "value too long", {"7369", "20", std::nullopt, "x"}});
  report.progress(55);
  // Taken at 55%, before the failure, so howFar names the server stage with its percentage.
  if (howFarMidWrite) *howFarMidWrite = report.howFar();
  report.stepFailed({.step = join::JoinStep::WriteRows,
                     .text = "server closed the connection",
                     .kind = join::FailureKind::ConnectionLost,
                     .unwrittenTable = "R"});
  // A progress call after the failure must draw nothing: every expected text ends with the failure
  // line.
  report.progress(0);
  report.finish();
  return out.str();
}

// The text as a terminal leaves it: each line as last drawn after "\r" and erasing.
std::string AsShown(const std::string& text) {
  std::string shown, line;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // The four characters "\r\033[K" return to the line's start and erase it; i moves 3 here and 1
    // in the loop, past the sequence, and the line drawn so far is dropped, so "a\r\033[Kb\n"
    // shows as "b\n".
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
  // Elapsed times such as "0.3 s" become "T", so the texts compare however long a stage took.
  return std::regex_replace(text, std::regex("[0-9]+\\.[0-9] s"), "T");
}

// A rejected row names both sides' key values, and a failure names its step, its cause and what it
// left on the server.
const std::string kRejectedAndLost =
    "varnolt-join: row 3 (EMP.DEPTNO = '20', DEPT.DEPTNO = null) was not written: value too long\n"
    "varnolt-join: writing R to the server failed: the connection to the server was lost: server closed the "
    "connection; nothing was written to the server, R is unchanged (line 348)\n";

TEST(ConsoleReport, WritesOneLinePerStageWhenNotOnATerminal) {
  // The server stage ends in failure, so it gets no done line; only the five finished stages and
  // the two messages are written.
  EXPECT_EQ(WithoutTimes(ReportOfARun(ProgressDisplay::Lines)),
            "Copying EMP into staging: done in T\n"
            "Copying DEPT into staging: done in T\n"
            "Preparing the join fields: done in T\n"
            "Joining: done in T\n"
            "Storing the result in staging: done in T\n" +
                kRejectedAndLost);
}

TEST(ConsoleReport, RedrawsTheStageLineInPlaceOnATerminal) {
  std::string howFar;
  const std::string text = ReportOfARun(ProgressDisplay::InPlace, &howFar);
  // The raw text holds every progress redraw, while AsShown below keeps only the lines a terminal
  // ends with.
  EXPECT_NE(text.find("Writing R to the server ... 10%"), std::string::npos) << text;
  EXPECT_NE(text.find("Writing R to the server ... 55%"), std::string::npos) << text;
  // Messages never run into the progress line.
  EXPECT_EQ(WithoutTimes(AsShown(text)),
            "Copying EMP into staging: done in T\n"
            "Copying DEPT into staging: done in T\n"
            "Preparing the join fields: done in T\n"
            "Joining: done in T\n"
            "Storing the result in staging: done in T\n" +
                kRejectedAndLost);
  // howFar gives the stage with the last percentage reached.
  EXPECT_EQ(howFar, "while writing R to the server (55%)");
}

TEST(ConsoleReport, ShowsOnlyRejectedRowsAndFailuresWhenQuiet) {
  // The quiet display writes only the messages, which hold no times, so the text is compared as
  // written.
  EXPECT_EQ(ReportOfARun(ProgressDisplay::None), kRejectedAndLost);
}

// Every step says in words what it did and on what, and what the failure left.
TEST(ConsoleReport, SaysAFailedStepInWordsWithItsLineAfter) {
  using join::JoinStep;
  const struct {
    JoinStep step;
    bool resultExists;
    bool inServer;
    std::string text;
  } cases[] = {
      {JoinStep::CopyFirst, true, false,
       "copying EMP into the staging file /tmp/temp.mdb failed: disk full; nothing was written to the server, R is "
       "unchanged (line 124)"},
      {JoinStep::CopySecond, false, false,
       "copying DEPT into the staging file /tmp/temp.mdb failed: disk full; nothing was written to the server, no "
       "table R was made (line 126)"},
      {JoinStep::StoreJoin, false, false, "storing the join in the staging file /tmp/temp.mdb failed: disk full; "},
      {JoinStep::MakeWorkTable, true, true, "joining EMP and DEPT in the server failed: disk full; "},
      {JoinStep::MakeWorkTable, true, false, "preparing the server's work table for R failed: disk full; "},
      {JoinStep::WriteRows, true, false, "writing R to the server failed: disk full; nothing was written to the server, R is "},
  };
  // The expected texts are prefixes, checked by rfind at position 0, so what follows the semicolon
  // may vary by case; only WriteRows is given an unwritten table.
  for (const auto& example : cases) {
    RunNames names = Names();
    names.resultExists = example.resultExists;
    // inServer changes how MakeWorkTable is worded: joining the two tables in the server, or
    // preparing the server's work table for the result.
    names.inServer = example.inServer;
    std::ostringstream out;
    ConsoleReport report(out, ProgressDisplay::Lines, names, [] { return false; });
    report.stageStarted(JoinStage::FirstCopy);
    report.stepFailed({.step = example.step,
                       .text = "disk full",
                       .unwrittenTable = example.step == JoinStep::WriteRows ? "R" : ""});
    report.finish();
    EXPECT_EQ(out.str().rfind("varnolt-join: " + example.text, 0), 0u) << out.str();
    // The only newline must be the last character: one line, and no stage line for the FirstCopy
    // stage that was started.
    EXPECT_EQ(out.str().find("\n"), out.str().size() - 1) << "one line, no stage line after it: " << out.str();
  }
}

// A refusal says its reason alone, as no step went wrong; the same step failing says so.
TEST(ConsoleReport, SaysARefusalByItsReasonAlone) {
  const std::string reason =
      "table A (EMP) repeats key values: DEPTNO 30 has 6 rows, and the expected one-to-many join allows none there";
  // The same step fails both ways: a refusal says its reason alone with no line reference, while a
  // failure names the step and ends with its line reference.
  for (const bool refusal : {true, false}) {
    std::ostringstream out;
    ConsoleReport report(out, ProgressDisplay::Lines, Names(), [] { return false; });
    report.stageStarted(JoinStage::KeyCheck);
    join::StepFailure failure;
    failure.step = join::JoinStep::CheckKeys;
    failure.text = refusal ? reason : "server closed the connection";
    failure.refusal = refusal;
    report.stepFailed(failure);
    report.finish();
    EXPECT_EQ(out.str(), "varnolt-join: " +
                             (refusal ? reason
                                      : "checking the key values of EMP and DEPT failed: server closed the connection") +
                             "; nothing was written to the server, R is unchanged" +
                             (refusal ? "" : " (line 124)") + "\n");
  }
}

// A stop that came during a statement the run waits for: its stage is not said to be
// done, and no later stage starts.
TEST(ConsoleReport, NeverCallsAStageDoneAfterAStop) {
  bool stop = false;
  std::ostringstream out;
  ConsoleReport report(out, ProgressDisplay::Lines, Names(), [&] { return stop; });
  report.stageStarted(JoinStage::FirstCopy);
  report.stageEnded(JoinStage::FirstCopy);
  report.stageStarted(JoinStage::StagingResultTable);
  // Setting the flag while the result stage runs makes its end read "stopped after", and the
  // server stage started afterwards writes nothing.
  stop = true;
  report.stageEnded(JoinStage::StagingResultTable);
  report.stageStarted(JoinStage::ServerTable);
  report.finish();
  EXPECT_EQ(WithoutTimes(out.str()),
            "Copying EMP into staging: done in T\n"
            "Storing the result in staging: stopped after T\n");
  EXPECT_EQ(report.howFar(), "while storing the result in staging");
  // The stop came before the server stage, so the report says nothing was written and the existing
  // R is unchanged.
  EXPECT_EQ(report.whatWasKept(), "nothing was written to the server, R is unchanged");
}

// The engine's watcher threads ask the report whether to cancel; the answer is the stop
// flag's, whichever thread asks.
TEST(ConsoleReport, AnswersTheStopQuestionOnAnyThread) {
  std::atomic<bool> stop{false};
  std::ostringstream out;
  // The flag is atomic because another thread reads it through the callback.
  const ConsoleReport console(out, ProgressDisplay::None, Names(), [&] { return stop.load(); });
  const join::JoinReport& report = console;
  const auto askElsewhere = [&] {
    // launch::async runs the question on a new thread, and get waits for its answer.
    return std::async(std::launch::async, [&] { return report.stopSignalled(); }).get();
  };

  EXPECT_FALSE(askElsewhere());
  stop = true;
  EXPECT_TRUE(askElsewhere());
}

}  // namespace
}  // namespace varnolt::cli
