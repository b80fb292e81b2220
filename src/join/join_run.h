#pragma once

#include <chrono>
#include <cstddef>
#include <string>

#include "core/yield.h"
#include "join/join_report.h"
#include "join/join_request.h"

namespace varnolt::join {

// How a join run ended.
struct JoinOutcome {
  std::string resultName;  // empty when none was given
  bool failed = false;     // a step failed, was reported and ended the run
  bool refused = false;    // an existing table was not to be replaced
  bool stopped = false;    // the front end asked the run to stop
  bool written = false;    // the result stands complete on the server under its name
  std::size_t rowsWritten = 0;
  std::size_t rowsRejected = 0;
};

// Copies the two tables into the staging file, joins them there, asks for the new
// table's name, stores the join as a staging table of that name and writes it to the
// server as a table of that name. The first failing step is reported and ends the run:
// nothing is written to the server after it. Pending events run at most once per
// yieldInterval, and each time the run asks the report whether to stop.
JoinOutcome RunJoin(const JoinRequest& request, JoinReport& report, core::EventYield& events,
                    std::chrono::milliseconds yieldInterval = core::ThrottledYield::kInterval);

}  // namespace varnolt::join
