#pragma once

#include <exception>
#include <functional>
#include <string>
#include <utility>

#include "core/dialogs.h"
#include "core/yield.h"

namespace varnolt::core {

// Shows the "Application Error" box for a failure in a trapped command.
void ReportProcedureFailure(Dialogs& dialogs, const std::string& procedure, int line, const std::string& description);

// The message text of that box.
std::string ProcedureFailureText(const std::string& procedure, int line, const std::string& description);

// The failure trap of a user command whose steps carry line numbers. Each step runs;
// a failure in it, or in anything it calls, is reported with the step's line and the
// command goes on with its next step. The trap stays armed for the whole command. (The
// join run, whose later steps would do harm after a failed one, has a trap of its own
// that ends the run instead: join::RunTrap.)
//
// After redirectToRecovery(), a failure is not reported: it is kept pending and the
// remaining steps are skipped, so that the command can run its own recovery.
class ProcedureTrap {
 public:
  // Reports a failure with the line of its step and its text.
  using Reporter = std::function<void(int line, const std::string& description)>;

  explicit ProcedureTrap(Reporter report) : report_(std::move(report)) {}
  // Reports in the "Application Error" box; procedure: the page and procedure name that
  // the box names.
  ProcedureTrap(Dialogs& dialogs, std::string procedure)
      : report_([&dialogs, procedure = std::move(procedure)](int line, const std::string& description) {
          ReportProcedureFailure(dialogs, procedure, line, description);
        }) {}

  // Runs one numbered step; true when it completed. line: a number, or an enumerator of
  // a command's named list of lines.
  template <class Line, class Step>
  bool run(Line line, Step&& step) {
    if (pending_) return false;
    line_ = static_cast<int>(line);
    try {
      std::forward<Step>(step)();
      return true;
    } catch (const WorkStopped&) {
      throw;  // a stop ends the whole command, not one step
    } catch (...) {
      fail(std::current_exception());
      return false;
    }
  }

  void redirectToRecovery() { redirected_ = true; }
  // True once when a redirected failure is pending; clears it.
  bool takePendingFailure() { return std::exchange(pending_, false); }

  int currentLine() const { return line_; }

 private:
  void fail(std::exception_ptr failure);

  Reporter report_;
  int line_ = 0;
  bool redirected_ = false;
  bool pending_ = false;
};

// The failure text of an exception: its own message, or a fixed text for a foreign one.
std::string DescribeFailure(std::exception_ptr failure);

}  // namespace varnolt::core
