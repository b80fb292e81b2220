#pragma once

#include <exception>
#include <functional>
#include <utility>

#include <stdexcept>

#include "core/procedure_trap.h"
#include "core/yield.h"
#include "join/step_failure.h"

namespace varnolt::join {

// Thrown by the run's trap once it has reported the failed step that ends the run.
class RunEnded : public std::runtime_error {
 public:
  RunEnded() : std::runtime_error("The run ended at a failed step") {}
};

// The failure trap of a join run: each step runs; the first that fails is reported as a
// StepFailure (its step, the exception's text and codes) and ends the run, with
// RunEnded, which the run catches at its top. Nothing after a failed step runs:
// no table is joined from a half copy or written from a half-stored result. A stop
// (core::WorkStopped) passes through untouched.
class RunTrap {
 public:
  using Reporter = std::function<void(const StepFailure&)>;
  explicit RunTrap(Reporter report) : report_(std::move(report)) {}

  // Failures from now on are sorted by this server's own error numbers.
  void knowServer(oracle::Dialect dialect) { dialect_ = dialect; }

  template <class Step>
  void run(JoinStep step, Step&& work) {
    try {
      std::forward<Step>(work)();
    } catch (const core::WorkStopped&) {
      throw;
    } catch (const RunEnded&) {
      throw;  // reported already, by the step this one called
    } catch (...) {
      report_(FailureOf(step, std::current_exception(), dialect_));
      throw RunEnded();
    }
  }

  // The failure of a step from what it threw; a database's error is sorted by its codes
  // as the dialect's server numbers them.
  static StepFailure FailureOf(JoinStep step, std::exception_ptr thrown, oracle::Dialect dialect);

 private:
  Reporter report_;
  // Until a server is known, only SQLSTATEs sort an error: the staging file has none.
  oracle::Dialect dialect_ = oracle::Dialect::StandIn;
};

}  // namespace varnolt::join
