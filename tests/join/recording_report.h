#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "join/join_report.h"
#include "join/join_request.h"
#include "oracle/catalogue.h"
#include "support/standin.h"

namespace varnolt::test {

// What a run told its front end, in order; a stop is asked through `stop`.
class RecordingReport final : public join::JoinReport {
 public:
  struct Failure {
    int line;
    std::string text;
    join::FailureKind kind;
    std::string unwrittenTable;
    bool refusal = false;
  };

  void busy(bool on) override { busyStates.push_back(on); }
  void progress(double percent) override { progressValues.push_back(percent); }
  void tableCreated(const std::string& name) override { created.push_back(name); }
  void tableDropped(const std::string& name) override { dropped.push_back(name); }
  void stepFailed(const join::StepFailure& failure) override {
    failures.push_back(
        {join::WindowLine(failure.step), failure.text, failure.kind, failure.unwrittenTable, failure.refusal});
  }
  void rowRejected(const std::string& text) override { rejected.push_back(text); }
  void stageStarted(join::JoinStage stage) override {
    if (onStage) onStage(stage);
  }
  void stageEnded(join::JoinStage stage) override {
    if (onStageEnded) onStageEnded(stage);
  }
  bool stopRequested() override { return stop && stop(); }

  std::vector<bool> busyStates;
  std::vector<double> progressValues;
  std::vector<std::string> created, dropped, rejected;
  std::vector<Failure> failures;
  std::function<void(join::JoinStage)> onStage, onStageEnded;
  std::function<bool()> stop;
};

// A request on the stand-in's login: a join of a.field and b.field into `result`,
// replacing a table of that name when one exists.
inline join::JoinRequest ReplacingRequest(const join::JoinSide& a, const join::JoinSide& b, const std::string& result,
                                          const std::string& stagingPath) {
  join::JoinRequest request;
  request.login = StandinLogin();
  request.a = a;
  request.b = b;
  request.stagingPath = stagingPath;
  request.resultName = [result] { return result; };
  request.suffix = [] { return std::string("1"); };
  request.resultExists = [](const std::string&) { return true; };
  request.mayReplace = [](const std::string&) { return true; };
  return request;
}

// Whether the stand-in holds a table of that name, as a front end that lists the
// server's tables knows it.
inline bool StandinHasTable(const std::string& name) {
  db::OdbcConnection server = StandinConnection();
  return oracle::TableExists(server, name);
}

inline void PrintTo(const RecordingReport::Failure& failure, std::ostream* out) {
  *out << failure.line << ": " << failure.text;
}

// Whether the run reported nothing that went wrong: no failed step and no rejected row.
inline ::testing::AssertionResult ReportedNothing(const RecordingReport& report) {
  if (report.failures.empty() && report.rejected.empty()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << ::testing::PrintToString(report.failures)
                                       << ::testing::PrintToString(report.rejected);
}

}  // namespace varnolt::test
