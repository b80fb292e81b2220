#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "db/statement_list.h"
#include "db/value.h"
#include "join/bound_join.h"
#include "join/join_report.h"
#include "join/join_request.h"
#include "join/join_sessions.h"
#include "join/run_trap.h"

namespace varnolt::join {

// Key values of one side that more than one row has.
struct KeyRepeats {
  std::int64_t mostRows = 0;            // the rows of the one that has the most; 0 when none repeats
  std::vector<db::Value> mostRepeated;  // that key value, a text per key field as the join compares it
};

// The refusal of a side whose key values repeat where the expected join allows none:
// "table A (EMP) repeats key values: DEPTNO 30 has 6 rows, and the expected one-to-many
// join allows none there"; of a comparison, "…, and a comparison needs each key value once
// in each table". A key of several fields is written (F1 v1, F2 v2).
std::string KeyRepeatsRefusal(bool sideA, const JoinSide& side, const KeyRepeats& repeats,
                              core::Expectation expectation, bool comparison = false);

// The side's key value with the most rows where more than one row has it, as the join
// compares keys, counted by the server that holds the side's table.
KeyRepeats FindKeyRepeats(db::OdbcConnection& server, const BoundJoin& join, bool sideA);
// The statement that counts them, in the language of that server.
std::string KeyRepeatsStatement(const BoundJoin& join, bool sideA);

// Checks that the key values of each side where the expectation allows no repeats do
// not repeat, as the join compares them (loose keys; a key with a null part repeats only
// when nulls match), each counted by the server that holds the table. Throws
// core::Refusal (KeyRepeatsRefusal) for the first side that breaks it. stopSignalled is
// asked from a watcher thread while a server counts; once it is true the count is
// cancelled.
void CheckExpectedKeys(const BoundJoin& join, core::Expectation expectation, JoinSessions& sessions,
                       const std::function<bool()>& stopSignalled);

// The run's step of that check, for a request that expects one: its own stage, before
// anything is copied or written. A breach ends the run as a refusal; a stop during the
// count stops it.
void RunKeyCheck(const JoinRequest& request, const BoundJoin& join, JoinSessions& sessions, JoinReport& report,
                 RunTrap& trap);

// The statements CheckExpectedKeys sends: the session it opens for B, and each side's
// count; loginB says whether B has a login of its own.
void ListKeyCounts(db::StatementList& list, const BoundJoin& join, core::Expectation expectation, bool loginB);
// The statements RunKeyCheck sends: the sessions it opens, and each side's count.
void ListKeyCheck(db::StatementList& list, const JoinDefinition& definition, const BoundJoin& join);

}  // namespace varnolt::join
