#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "db/value.h"
#include "join/step_failure.h"

namespace varnolt::join {

// The stages of a join run, in the order they run.
enum class JoinStage {
  KeyCheck,            // key values checked against the expected join, when one is expected
  FirstCopy,           // the first table copied into staging
  SecondCopy,          // the second table copied into staging
  Retypes,             // both join columns retyped (and indexed)
  JoinQuery,           // the join query prepared
  StagingResultTable,  // the join stored in the staging file as the result table
  ServerTable,         // the result written to the server and put in place
};

// One row the server refused.
struct RejectedRow {
  std::size_t number = 0;         // the row of the result, from 1
  std::string serverText;         // the server's message
  std::vector<db::Value> values;  // the row, in the result's column order
};

// "Row 3 of the result was not written: <the server's message>".
inline std::string RejectedRowText(const RejectedRow& row) {
  return "Row " + std::to_string(row.number) + " of the result was not written: " + row.serverText;
}

// What a join run tells its front end as it goes. The window maps it to its progress
// bar, pointer, table lists and error report (numbering steps by WindowLine); the command line to standard error and
// its exit code; tests and the benchmark record it.
class JoinReport {
 public:
  virtual ~JoinReport() = default;

  // Long work begins (true) or is over (false).
  virtual void busy(bool on) = 0;
  // The share of the result rows handed to the server, from 0 to 100; 0 again at the end.
  virtual void progress(double percent) = 0;
  // A table of that name now stands complete on the server.
  virtual void tableCreated(const std::string& name) = 0;
  // The server's table of that name was dropped to be replaced.
  virtual void tableDropped(const std::string& name) = 0;
  // A step failed, which ends the run.
  virtual void stepFailed(const StepFailure& failure) = 0;
  // The server refused one row; the other rows are still written.
  virtual void rowRejected(const std::string& text) = 0;
  // The same row with its number and values apart, for a front end that names the row by
  // its key; by default it is reported as above.
  virtual void rowRejectedWithValues(const RejectedRow& row) { rowRejected(RejectedRowText(row)); }

  virtual void stageStarted(JoinStage) {}
  virtual void stageEnded(JoinStage) {}

  // Asked between batches of work; true stops the run there, and nothing of it is left
  // under the result's name.
  virtual bool stopRequested() { return false; }
  // The same question, safe to ask from any thread: a watcher thread asks it to cancel a
  // long server statement that the run's own thread is blocked in.
  virtual bool stopSignalled() const { return false; }
};

}  // namespace varnolt::join
