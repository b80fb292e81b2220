#include "cli/console_report.h"

#include <cctype>
#include <cmath>
#include <cstdio>

#include "cli/step_words.h"
#include "join/join_steps.h"

namespace varnolt::cli {
namespace {

std::string Seconds(std::chrono::steady_clock::duration elapsed) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f s", std::chrono::duration<double>(elapsed).count());
  return text;
}

// "Copying EMP" inside a sentence: "copying EMP".
std::string LowerFirst(std::string text) {
  if (!text.empty()) text[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
  return text;
}

// The provider's text of a failed step, after the connection's loss when that was the
// cause of a write that failed as a whole.
std::string FailureText(const join::StepFailure& failure) {
  if (!failure.unwrittenTable.empty() && failure.kind == join::FailureKind::ConnectionLost)
    return "the connection to the server was lost: " + failure.text;
  return failure.text;
}

// A provider's text on one line: a line end becomes a space.
std::string OneLine(std::string text) {
  for (std::size_t at; (at = text.find("\r\n")) != std::string::npos;) text.replace(at, 2, " ");
  for (char& character : text)
    if (character == '\n' || character == '\r') character = ' ';
  return text;
}

std::string ValueText(const db::Value& value) { return value ? "'" + *value + "'" : "null"; }

}  // namespace

ConsoleReport::ConsoleReport(std::ostream& out, ProgressDisplay display, RunNames names, std::function<bool()> stop)
    : out_(out), display_(display), names_(std::move(names)), stop_(std::move(stop)) {}

std::string ConsoleReport::label(join::JoinStage stage) const {
  switch (stage) {
    case join::JoinStage::KeyCheck: return "Checking the key values";
    case join::JoinStage::FirstCopy: return "Copying " + names_.tableA + " into staging";
    case join::JoinStage::SecondCopy: return "Copying " + names_.tableB + " into staging";
    case join::JoinStage::Retypes: return "Preparing the join fields";
    case join::JoinStage::JoinQuery: return "Joining";
    case join::JoinStage::StagingResultTable: return "Storing the result in staging";
    case join::JoinStage::ServerTable: return "Writing " + names_.result + " to the server";
  }
  return {};
}

void ConsoleReport::stageStarted(join::JoinStage stage) {
  if (current_) stageEnded(*current_);
  // Stopped already: the run ends at its next batch, before this stage does anything.
  if (stoppedIn_) return;
  current_ = stage;
  stageStart_ = std::chrono::steady_clock::now();
  percent_ = -1;
  redraw();
}

void ConsoleReport::stageEnded(join::JoinStage stage) {
  if (current_ != stage) return;
  // A stop that came during a statement waits for its end; the stage is then not "done",
  // as the run goes no further.
  const bool stopped = stop_();
  const std::string line = label(stage) + (stopped ? ": stopped after " : ": done in ") +
                           Seconds(std::chrono::steady_clock::now() - stageStart_);
  if (display_ != ProgressDisplay::None) {
    clearLine();
    out_ << line << '\n' << std::flush;
  }
  if (stopped) stoppedIn_ = stage;
  lastEnded_ = stage;
  current_.reset();
}

void ConsoleReport::progress(double percent) {
  // The window's bar goes back to 0 at the end; here the last value stays.
  const int whole = static_cast<int>(std::floor(percent));
  if (whole <= percent_) return;
  percent_ = whole;
  redraw();
}

void ConsoleReport::tableDropped(const std::string& name) {
  if (display_ != ProgressDisplay::None) message("Dropped the old table " + name);
}

void ConsoleReport::stepFailed(const join::StepFailure& failure) {
  stepHasFailed_ = true;
  // The failure ends the run and its stage: the message says which step, so no stage
  // line follows it.
  clearLine();
  current_.reset();
  // A refusal's text says all there is: no step went wrong, and no line of the window's
  // report locates it.
  if (failure.refusal) {
    message("varnolt-join: " + OneLine(failure.text) + "; " + whatWasKept());
    return;
  }
  message("varnolt-join: " + StepWords(failure.step, names_) + " failed: " + OneLine(FailureText(failure)) + "; " +
          whatWasKept() + " (line " + std::to_string(join::WindowLine(failure.step)) + ")");
}

void ConsoleReport::rowRejected(const std::string& text) { message("varnolt-join: " + text); }

void ConsoleReport::rowRejectedWithValues(const join::RejectedRow& row) {
  std::string key;
  const auto addKey = [&](const std::optional<std::size_t>& column, const std::string& table, const std::string& field) {
    if (!column || *column >= row.values.size()) return;
    key += (key.empty() ? " (" : ", ") + table + "." + field + " = " + ValueText(row.values[*column]);
  };
  addKey(names_.keyColumnA, names_.tableA, names_.fieldA);
  addKey(names_.keyColumnB, names_.tableB, names_.fieldB);
  if (!key.empty()) key += ")";
  message("varnolt-join: row " + std::to_string(row.number) + key + " was not written: " + OneLine(row.serverText));
}

std::string ConsoleReport::howFar() const {
  if (current_) {
    std::string where = "while " + LowerFirst(label(*current_));
    if (percent_ > 0) where += " (" + std::to_string(percent_) + "%)";
    return where;
  }
  if (stoppedIn_) return "while " + LowerFirst(label(*stoppedIn_));
  if (lastEnded_) return "after " + LowerFirst(label(*lastEnded_));
  return "before the first copy";
}

std::string ConsoleReport::whatWasKept() const {
  if (names_.resultExists) return "nothing was written to the server, " + names_.result + " is unchanged";
  return "nothing was written to the server, no table " + names_.result + " was made";
}

void ConsoleReport::finish() {
  if (lineOpen_) {
    out_ << '\n' << std::flush;
    lineOpen_ = false;
  }
}

void ConsoleReport::message(const std::string& text) {
  clearLine();
  out_ << text << '\n' << std::flush;
  redraw();
}

void ConsoleReport::redraw() {
  if (display_ != ProgressDisplay::InPlace || !current_) return;
  clearLine();
  out_ << label(*current_) << " ...";
  if (percent_ >= 0) out_ << ' ' << percent_ << '%';
  out_ << std::flush;
  lineOpen_ = true;
}

void ConsoleReport::clearLine() {
  if (!lineOpen_) return;
  out_ << "\r\033[K";
  lineOpen_ = false;
}

}  // namespace varnolt::cli
