#include "join/run_trap.h"

#include "core/refusal.h"
#include "db/db_error.h"

namespace varnolt::join {

StepFailure RunTrap::FailureOf(JoinStep step, std::exception_ptr thrown, oracle::Dialect dialect) {
  try {
    std::rethrow_exception(thrown);
  } catch (const StepFailed& failed) {
    StepFailure failure = failed.failure();
    failure.step = step;
    return failure;
  } catch (const core::Refusal& refused) {
    // A reason the user can act on, whole: the step did not go wrong.
    StepFailure failure;
    failure.step = step;
    failure.text = refused.what();
    failure.refusal = true;
    return failure;
  } catch (const db::DbError& error) {
    return {step, error.what(), error.sqlState(), error.nativeError(), oracle::KindOf(error, dialect), {}};
  } catch (...) {
    return {step, core::DescribeFailure(thrown), {}, 0, FailureKind::Other, {}};
  }
}

}  // namespace varnolt::join
