#include "cli/console_report.h"

#include <cctype>
#include <cmath>
#include <cstdio>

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

}  // namespace

ConsoleReport::ConsoleReport(std::ostream& out, ProgressDisplay display, std::string tableA, std::string tableB,
                             std::string result, std::function<bool()> stop)
    : out_(out),
      display_(display),
      tableA_(std::move(tableA)),
      tableB_(std::move(tableB)),
      result_(std::move(result)),
      stop_(std::move(stop)) {}

std::string ConsoleReport::label(join::JoinStage stage) const {
  switch (stage) {
    case join::JoinStage::FirstCopy: return "Copying " + tableA_ + " into staging";
    case join::JoinStage::SecondCopy: return "Copying " + tableB_ + " into staging";
    case join::JoinStage::Retypes: return "Preparing the join fields";
    case join::JoinStage::JoinQuery: return "Joining";
    case join::JoinStage::StagingResultTable: return "Storing the result in staging";
    case join::JoinStage::ServerTable: return "Writing " + result_ + " to the server";
  }
  return {};
}

void ConsoleReport::stageStarted(join::JoinStage stage) {
  if (current_) stageEnded(*current_);
  current_ = stage;
  stageStart_ = std::chrono::steady_clock::now();
  percent_ = -1;
  stageFailed_ = false;
  redraw();
}

void ConsoleReport::stageEnded(join::JoinStage stage) {
  if (current_ != stage) return;
  const std::string outcome = stageFailed_ ? "failed after " : "done in ";
  const std::string line = label(stage) + ": " + outcome + Seconds(std::chrono::steady_clock::now() - stageStart_);
  if (display_ == ProgressDisplay::InPlace) {
    clearLine();
    out_ << line << '\n' << std::flush;
  } else if (display_ == ProgressDisplay::Lines) {
    out_ << line << '\n' << std::flush;
  }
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

void ConsoleReport::stepFailed(int line, const std::string& text) {
  stageFailed_ = true;
  message("varnolt-join: failed at line " + std::to_string(line) + ": " + text);
}

void ConsoleReport::rowRejected(const std::string& text) { message("varnolt-join: row rejected: " + text); }

std::string ConsoleReport::howFar() const {
  if (current_) {
    std::string where = "while " + LowerFirst(label(*current_));
    if (percent_ > 0) where += " (" + std::to_string(percent_) + "%)";
    return where;
  }
  if (lastEnded_) return "after " + LowerFirst(label(*lastEnded_));
  return "before the first copy";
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
