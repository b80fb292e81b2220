#include <gtest/gtest.h>

#include "cli/step_words.h"
#include "join/join_steps.h"

// Every step of a run, as the window's error report numbers it and as varnolt-join
// words its failure: each says what it did, and the steps of putting a work table in
// place, which the window numbers alike, are told apart.
namespace varnolt::cli {
namespace {

using join::JoinStep;

// Each role gets its own value, so the words show which name each step picks up. For example,
// RetypeSecond must say ID, which is fieldB, and not DEPTNO.
TEST(StepWords, NamesEveryStepAndItsWindowLine) {
  RunNames names;
  names.tableA = "EMP";
  names.fieldA = "DEPTNO";
  names.tableB = "DEPT";
  names.fieldB = "ID";
  names.result = "R";
  names.staging = "/tmp/temp.mdb";
  // The staging file's phrase is built once from names.staging, and every step that touches the
  // file appends it.
  const std::string staging = "the staging file /tmp/temp.mdb";
  // One row per step: the step, the window line it must report, and the exact sentence StepWords
  // must return.
  const struct {
    JoinStep step;
    int line;
    std::string words;
  } steps[] = {
      {JoinStep::WorkBegins, 122, "starting the run"},
      {JoinStep::CheckKeys, 124, "checking the key values of EMP and DEPT"},
      {JoinStep::CopyFirst, 124, "copying EMP into " + staging},
      {JoinStep::CopySecond, 126, "copying DEPT into " + staging},
      {JoinStep::RetypeFirst, 128, "preparing the join field DEPTNO of EMP in " + staging},
      {JoinStep::RetypeSecond, 130, "preparing the join field ID of DEPT in " + staging},
      {JoinStep::OpenStaging, 134, "opening " + staging},
      {JoinStep::BuildQuery, 136, "building the join query"},
      {JoinStep::PrepareJoin, 138, "preparing the join of EMP and DEPT in " + staging},
      {JoinStep::AskName, 140, "taking the result's name"},
      {JoinStep::ColumnNames, 148, "naming the result's columns"},
      {JoinStep::MakeStagingResult, 252, "storing the result R in " + staging},
      {JoinStep::StoreJoin, 186, "storing the join in " + staging},
      {JoinStep::StagingTableExists, 144, "looking for an earlier R in " + staging},
      {JoinStep::DropStagingTable, 146, "dropping the earlier R from " + staging},
      {JoinStep::NameStagingResult, 252, "storing the result R in " + staging},
      {JoinStep::CloseStaging, 256, "closing " + staging},
      {JoinStep::OpenServer, 260, "connecting to the server to write R"},
      {JoinStep::ResultExists, 270, "looking for a table R on the server"},
      {JoinStep::AskReplace, 272, "deciding whether to replace R"},
      {JoinStep::OpenStagingAgain, 266, "opening " + staging + " to read the result back"},
      {JoinStep::ReadBack, 286, "reading the result back from " + staging},
      {JoinStep::ReadColumns, 288, "reading the result's columns from " + staging},
      {JoinStep::MakeWorkTable, 306, "preparing the server's work table for R"},
      {JoinStep::CountRows, 316, "counting the result's rows in " + staging},
      {JoinStep::Progress, 320, "showing the progress"},
      {JoinStep::WriteRows, 348, "writing R to the server"},
      {JoinStep::NextRow, 350, "reading the next row of the result from " + staging},
      {JoinStep::ProgressDone, 354, "ending the progress"},
      {JoinStep::FillInServer, 306, "joining EMP and DEPT in the server"},
      {JoinStep::CheckWorkTable, 306, "checking that the server's work table holds every row of R"},
      {JoinStep::ReplaceOldTable, 278, "setting the old R aside"},
      {JoinStep::RenameWorkTable, 306, "giving the server's work table the name R"},
      {JoinStep::TableCreated, 358, "listing the new table R"},
  };
  // EXPECT rather than ASSERT, so one wrong row does not hide the others. SCOPED_TRACE names the
  // row's words in any failure, since the line numbers alone repeat.
  for (const auto& step : steps) {
    SCOPED_TRACE(step.words);
    EXPECT_EQ(join::WindowLine(step.step), step.line);
    EXPECT_EQ(StepWords(step.step, names), step.words);
  }
}

}  // namespace
}  // namespace varnolt::cli
