#pragma once

#include <stdexcept>
#include <string>

#include "join/join_steps.h"
#include "oracle/server_error.h"

namespace varnolt::join {

// What a failure says about what can still be done: the row's own values, a lost
// connection, or anything else.
using FailureKind = oracle::ServerErrorKind;

// A step that failed, as both front ends word it: which step, the provider's own text
// and codes, and what kind of failure it was. Every member has a default, so that a
// designated initializer may name only some.
struct StepFailure {
  JoinStep step = JoinStep::WorkBegins;
  std::string text{};      // the provider's message, or the program's own
  std::string sqlState{};  // the ODBC SQLSTATE; empty when none
  long nativeError = 0;    // the server's own error number; 0 when none
  FailureKind kind = FailureKind::Other;
  // For a write that failed as a whole: the table that was therefore not written.
  std::string unwrittenTable{};
  // The run refused to go on before anything was written, for a reason its text gives
  // whole (core::Refusal: the tables break the expected join); the step did not go wrong.
  bool refusal = false;
};

// Thrown by a step that knows more of its failure than an exception says: its kind and
// the table it leaves unwritten. The run's trap reports it as it stands, with its step.
class StepFailed : public std::runtime_error {
 public:
  explicit StepFailed(StepFailure failure) : std::runtime_error(failure.text), failure_(std::move(failure)) {}
  const StepFailure& failure() const noexcept { return failure_; }

 private:
  StepFailure failure_;
};

}  // namespace varnolt::join
