#pragma once

#include <functional>
#include <string>

#include "join/join_report.h"
#include "join/join_request.h"
#include "join/key_groups.h"
#include "join/run_trap.h"

namespace varnolt::join {

// The refusal of a side whose key values repeat where the expected join allows none:
// "table A (EMP) repeats key values: DEPTNO 30 has 6 rows, and the expected one-to-many
// join allows none there". A key of several fields is written (F1 v1, F2 v2).
std::string KeyRepeatsRefusal(bool sideA, const JoinSide& side, const KeyRepeats& repeats,
                              core::Expectation expectation);

// Checks that the key values of each side where the request's expectation allows no
// repeats do not repeat, as the join compares them (JoinOptions: loose keys; a key with
// a null part repeats only when nulls match), each counted by the server that holds the
// table: A with the request's login, B with its own when it has one. Throws core::Refusal
// (KeyRepeatsRefusal) for the first side that breaks it. stopSignalled is asked from a
// watcher thread while a server counts; once it is true the count is cancelled.
void CheckExpectedKeys(const JoinRequest& request, const std::function<bool()>& stopSignalled);

// The run's step of that check, for a request that expects one: its own stage, before
// anything is copied or written. A breach is reported as a refusal (StepFailure::refusal)
// and ends the run; a stop during the count stops it.
void RunKeyCheck(const JoinRequest& request, JoinReport& report, RunTrap& trap);

}  // namespace varnolt::join
