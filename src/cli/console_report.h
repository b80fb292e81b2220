#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <ostream>
#include <string>

#include "cli/run_names.h"
#include "join/join_report.h"

namespace varnolt::cli {

// How progress is shown on standard error.
enum class ProgressDisplay {
  None,     // --quiet: failures and rejected rows only
  Lines,    // not a terminal: one line as each stage ends
  InPlace,  // a terminal: one line per stage, redrawn as it advances
};

// The join run's report on standard error: progress per stage; a failed step in words
// (what it did, on which table or file, the provider's text, what was kept) with its line
// number after it, a refusal by its reason alone; every rejected row by its number and
// key with the server's reason.
class ConsoleReport final : public join::JoinReport {
 public:
  // names: what the lines speak of. stop: asked between batches and by watcher threads,
  // so it must be safe to call from any thread (a signal flag).
  ConsoleReport(std::ostream& out, ProgressDisplay display, RunNames names, std::function<bool()> stop);

  void busy(bool) override {}
  void progress(double percent) override;
  void tableCreated(const std::string&) override {}
  void tableDropped(const std::string& name) override;
  void stepFailed(const join::StepFailure& failure) override;
  void rowRejected(const std::string& text) override;
  void rowRejectedWithValues(const join::RejectedRow& row) override;
  void stageStarted(join::JoinStage stage) override;
  void stageEnded(join::JoinStage stage) override;
  bool stopRequested() override { return stop_(); }
  bool stopSignalled() const override { return stop_(); }

  // Where the run was: "while writing NAME to the server (45%)", or "after joining".
  std::string howFar() const;
  // What a run that ends before its table is in place leaves: "nothing was written to
  // the server, NAME is unchanged".
  std::string whatWasKept() const;
  // Whether a failed step was reported, which then says all there is to say.
  bool stepHasFailed() const { return stepHasFailed_; }
  // Ends a line still being redrawn.
  void finish();

 private:
  std::string label(join::JoinStage stage) const;
  void message(const std::string& text);
  void redraw();
  void clearLine();

  std::ostream& out_;
  const ProgressDisplay display_;
  const RunNames names_;
  const std::function<bool()> stop_;

  std::optional<join::JoinStage> current_;
  std::optional<join::JoinStage> lastEnded_;
  // The stage a stop came in, when it ended while the stop waited for the next batch.
  std::optional<join::JoinStage> stoppedIn_;
  std::chrono::steady_clock::time_point stageStart_;
  int percent_ = -1;  // the whole percent shown, -1 before any
  bool stepHasFailed_ = false;
  bool lineOpen_ = false;
};

}  // namespace varnolt::cli
