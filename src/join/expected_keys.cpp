/*
 * Checks, before a run copies or writes anything, that key values do not repeat on the sides where
 * the expected join, or a comparison, allows no repeats. Each side's statement is built in its own
 * server's dialect and returns the most repeated key value with its row count. CheckExpectedKeys
 * runs the counts, both at once when a separate session for B is available, and throws a
 * core::Refusal for the first side that repeats. RunKeyCheck wraps that as its own report stage,
 * while ListKeyCounts and ListKeyCheck list the same statements without running them.
 */
#include "join/expected_keys.h"

#include <optional>

#include "core/refusal.h"
#include "db/cancel_when.h"
#include "db/query_beside.h"
#include "oracle/dialect.h"
#include "oracle/server_leaves.h"
#include "plan/join_statements.h"

namespace varnolt::join {
namespace {

// "DEPTNO 30"; "(ORDER_NO 7, LINE_NO 2)" for a key of several fields.
std::string KeyValueText(const std::vector<std::string>& fields, const std::vector<db::Value>& value) {
  std::string text;
  // Fields and values are paired up to the shorter list; a null part is written "null".
  for (std::size_t i = 0; i < fields.size() && i < value.size(); ++i)
    text += (i > 0 ? ", " : "") + fields[i] + " " + value[i].value_or("null");
  // Fields {ORDER_NO, LINE_NO} with values {"7", "2"} give "(ORDER_NO 7, LINE_NO 2)"; a single
  // field gives "DEPTNO 30" with no parentheses.
  return fields.size() > 1 ? "(" + text + ")" : text;
}

}  // namespace

std::string KeyRepeatsRefusal(bool sideA, const JoinSide& side, const KeyRepeats& repeats,
                              core::Expectation expectation, bool comparison) {
  // When comparison is true its wording replaces the expectation's, whatever the expectation is.
  return std::string("table ") + (sideA ? "A" : "B") + " (" + TableText(side) + ") repeats key values: " +
         KeyValueText(side.fields, repeats.mostRepeated) + " has " + std::to_string(repeats.mostRows) + " rows, and " +
         (comparison ? std::string("a comparison needs each key value once in each table")
                     : "the expected " + std::string(core::ExpectationName(expectation)) + " join allows none there");
}

std::string KeyRepeatsStatement(const BoundJoin& join, bool sideA) {
  // Each side's statement speaks the language of the server that holds its table.
  const auto leaves = oracle::ServerLeaves(sideA ? join.dialectA : join.dialectB, join.plan.values);
  return plan::KeyRepeats(join.plan, *leaves, sideA);
}

namespace {

KeyRepeats ReadKeyRepeats(db::Recordset& rows, std::size_t keys) {
  KeyRepeats repeats;
  // No row means no repeats: mostRows stays 0, which CheckExpectedKeys takes as a pass.
  if (!rows.next()) return repeats;
  // The first `keys` columns hold the key value and the next one the count: with two key fields,
  // columns 0 and 1 are the value and column 2 the rows.
  for (std::size_t i = 0; i < keys; ++i) repeats.mostRepeated.push_back(rows.value(static_cast<int>(i)));
  repeats.mostRows = std::stoll(std::string(rows.text(static_cast<int>(keys))));
  return repeats;
}

}  // namespace

KeyRepeats FindKeyRepeats(db::OdbcConnection& server, const BoundJoin& join, bool sideA) {
  auto rows = server.query(KeyRepeatsStatement(join, sideA));
  return ReadKeyRepeats(*rows, join.plan.keys.size());
}

void CheckExpectedKeys(const BoundJoin& join, core::Expectation expectation, JoinSessions& sessions,
                       const std::function<bool()>& stopSignalled) {
  const bool checkA = core::UniqueKeysInA(expectation), checkB = core::UniqueKeysInB(expectation);
  KeyRepeats repeatsA, repeatsB;
  {
    // Where both sides are checked, B's keys are counted on a session of their own at
    // the same time as A's, as the server can count both at once; after A's where it
    // opens no second session.
    db::OdbcConnection* apart = checkA && checkB ? sessions.bApart() : nullptr;
    std::optional<db::QueryBeside> countB;
    // The callback writes repeatsB from another thread, so repeatsB is read only after wait()
    // returns.
    if (apart)
      countB.emplace(*apart, KeyRepeatsStatement(join, false),
                     [&](db::Recordset& rows) { repeatsB = ReadKeyRepeats(rows, join.plan.keys.size()); },
                     stopSignalled);
    if (checkA) {
      // While this guard lives, A's count is cancelled once stopSignalled turns true.
      const db::CancelWhen cancelOnStop(sessions.a(), stopSignalled);
      repeatsA = FindKeyRepeats(sessions.a(), join, true);
    }
    if (countB) {
      // Waiting inside the block makes the side count finish before countB is destroyed and before
      // repeatsB is examined.
      countB->wait();
    } else if (checkB) {
      const db::CancelWhen cancelOnStop(sessions.b(), stopSignalled);
      repeatsB = FindKeyRepeats(sessions.b(), join, false);
    }
  }
  // A is checked before B, so when both sides repeat only A's refusal is thrown.
  for (const bool sideA : {true, false}) {
    const KeyRepeats& repeats = sideA ? repeatsA : repeatsB;
    if (repeats.mostRows > 0) {
      const plan::PlanSide& side = sideA ? join.plan.a : join.plan.b;
      // The side is rebuilt from the plan's server names so the refusal names the table and key
      // fields as the server knows them.
      JoinSide named{.table = side.table, .fields = {}, .owner = side.owner};
      for (std::size_t pair = 0; pair < side.keys.size(); ++pair) named.fields.push_back(side.key(pair).name);
      throw core::Refusal(KeyRepeatsRefusal(sideA, named, repeats, expectation, join.plan.comparison.has_value()));
    }
  }
}

void RunKeyCheck(const JoinRequest& request, const BoundJoin& join, JoinSessions& sessions, JoinReport& report,
                 RunTrap& trap) {
  const core::Expectation expectation = core::KeyExpectation(request.options);
  // An expectation of Any skips the stage entirely; no stage is started or ended.
  if (expectation == core::Expectation::Any) return;
  report.stageStarted(JoinStage::KeyCheck);
  trap.run(JoinStep::CheckKeys, [&] {
    try {
      CheckExpectedKeys(join, expectation, sessions, [&report] { return report.stopSignalled(); });
    } catch (const core::Refusal&) {
      // A breach is rethrown unchanged, so it ends the run as a refusal even if a stop was asked
      // for meanwhile.
      throw;
    } catch (...) {
      // A stop cancels the server's count, which then fails.
      if (report.stopRequested()) throw core::WorkStopped();
      throw;
    }
  });
  // Reached only when the trap's step returns without throwing.
  report.stageEnded(JoinStage::KeyCheck);
}

void ListKeyCounts(db::StatementList& list, const BoundJoin& join, core::Expectation expectation, bool loginB) {
  const bool both = core::UniqueKeysInA(expectation) && core::UniqueKeysInB(expectation);
  // B's keys are counted with B's login, or on a session of their own while A's are.
  std::string sessionB = loginB ? "with table B's login" : "";
  // When B has no login of its own and only B is checked, sessionB stays empty and B's count is
  // listed on A's session without a setup line.
  if (both && !loginB) sessionB = "a second session that counts table B's keys while table A's are counted";
  if (loginB || both) list.server(oracle::SessionSetup(join.dialectB), sessionB);
  if (core::UniqueKeysInA(expectation)) list.server(KeyRepeatsStatement(join, true));
  if (core::UniqueKeysInB(expectation)) list.server(KeyRepeatsStatement(join, false), sessionB);
}

void ListKeyCheck(db::StatementList& list, const JoinDefinition& definition, const BoundJoin& join) {
  const core::Expectation expectation = core::KeyExpectation(definition.options);
  if (expectation == core::Expectation::Any) return;
  // A's session setup is listed first whenever any side is checked.
  list.server(oracle::SessionSetup(join.dialectA));
  ListKeyCounts(list, join, expectation, definition.loginB.has_value());
}

}  // namespace varnolt::join
