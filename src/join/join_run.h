#pragma once

#include <string>

#include "core/dialogs.h"
#include "core/yield.h"
#include "join/join_page.h"

namespace varnolt::join {

// The stages of a join run, in the order they end.
enum class JoinStage {
  FirstCopy,           // the table of list1 copied into staging
  SecondCopy,          // the table of list3 copied into staging
  Retypes,             // both join columns retyped (and indexed)
  JoinQuery,           // the join query run up to its first row
  ReadResult,          // every row of the join in memory
  StagingResultTable,  // the result stored in the staging file
  ServerTable,         // the result written to the server
};

// Told as each stage of a run ends, whatever its outcome; the benchmark times them.
class JoinObserver {
 public:
  virtual ~JoinObserver() = default;
  virtual void stageEnded(JoinStage stage) = 0;
};

// "Start Joining": copies the two chosen tables into the staging file at stagingPath
// (an empty one is created when it is missing), joins them there, asks for the new
// table's name, and writes the result as a staging table and then as a server table.
// Each failing step is shown in the error report and the run goes on with its next step.
void RunJoin(JoinPage& page, core::Dialogs& dialogs, core::ThrottledYield& yield, const std::string& stagingPath,
             JoinObserver* observer = nullptr);

}  // namespace varnolt::join
