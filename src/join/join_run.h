#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include "core/yield.h"
#include "join/comparison_summary.h"
#include "db/statement_list.h"
#include "join/bound_join.h"
#include "join/join_report.h"
#include "join/join_request.h"

namespace varnolt::join {

// How a join run ended.
enum class RunEnd {
  NoName,   // no name was given for the result: nothing was written
  Written,  // the result stands complete on the server under its name
  KeptOld,  // a table of that name exists and was not to be replaced: nothing was written
  Stopped,  // the front end asked the run to stop: nothing of it is left under the name
  Failed,   // a step failed, was reported and ended the run
};

struct JoinOutcome {
  RunEnd end = RunEnd::NoName;
  std::string resultName;  // empty when none was given
  std::size_t rowsWritten = 0;
  std::size_t rowsRejected = 0;
  // What a comparison found; none for a join, or a comparison that did not get so far.
  std::optional<ComparisonSummary> comparison;

  bool written() const { return end == RunEnd::Written; }
  bool failed() const { return end == RunEnd::Failed; }
  bool stopped() const { return end == RunEnd::Stopped; }
  bool keptOld() const { return end == RunEnd::KeptOld; }
};

class RunTrap;

// Runs the steps of one join, either path: long work begins, then the steps, each
// through the run's trap; the first failed step is reported and ends the run, as does a
// stop. Whatever ends it, the progress goes back to zero and long work is over.
JoinOutcome RunSteps(JoinReport& report, const std::function<void(RunTrap& trap, JoinOutcome& outcome)>& steps);

// Checks that key values do not repeat where the expected join allows none (RunKeyCheck),
// copies the two tables into the staging file, joins them there, asks for the new
// table's name, stores the join as a staging table of that name and writes it to the
// server as a table of that name. The first failing step is reported and ends the run:
// nothing is written to the server after it. Pending events run at most once per
// yieldInterval, and each time the run asks the report whether to stop.
JoinOutcome RunJoin(const JoinRequest& request, JoinReport& report, core::EventYield& events,
                    std::chrono::milliseconds yieldInterval = core::ThrottledYield::kInterval);

// The statements RunJoin sends for the join bound, in order, what only the run knows
// (a work table's random name) shown as a placeholder that says so.
void ListJoinRun(db::StatementList& list, const JoinRequest& request, const BoundJoin& join);

}  // namespace varnolt::join
