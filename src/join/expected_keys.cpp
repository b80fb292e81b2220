#include "join/expected_keys.h"

#include <optional>

#include "core/refusal.h"
#include "db/cancel_when.h"
#include "join/server_join_tables.h"
#include "oracle/dialect.h"
#include "oracle/oracle_connection.h"

namespace varnolt::join {
namespace {

std::string TableText(const JoinSide& side) { return side.owner.empty() ? side.table : side.owner + "." + side.table; }

// "DEPTNO 30"; "(ORDER_NO 7, LINE_NO 2)" for a key of several fields.
std::string KeyValueText(const std::vector<std::string>& fields, const std::vector<db::Value>& value) {
  std::string text;
  for (std::size_t i = 0; i < fields.size() && i < value.size(); ++i)
    text += (i > 0 ? ", " : "") + fields[i] + " " + value[i].value_or("null");
  return fields.size() > 1 ? "(" + text + ")" : text;
}

}  // namespace

std::string KeyRepeatsRefusal(bool sideA, const JoinSide& side, const KeyRepeats& repeats,
                              core::Expectation expectation) {
  return std::string("table ") + (sideA ? "A" : "B") + " (" + TableText(side) + ") repeats key values: " +
         KeyValueText(side.fields, repeats.mostRepeated) + " has " + std::to_string(repeats.mostRows) +
         " rows, and the expected " + std::string(core::ExpectationName(expectation)) + " join allows none there";
}

void CheckExpectedKeys(const JoinRequest& request, const std::function<bool()>& stopSignalled) {
  const core::Expectation expectation = request.options.expect;
  if (!core::UniqueKeysInA(expectation) && !core::UniqueKeysInB(expectation)) return;
  const db::OdbcConnection::Options longStatements{.loginTimeoutSeconds = std::nullopt,
                                                   .queryTimeoutSeconds = oracle::kLongStatementSeconds};
  db::OdbcConnection serverA = oracle::OpenOracle(request.login, longStatements);
  std::optional<db::OdbcConnection> ownServerB;
  if (request.loginB) ownServerB.emplace(oracle::OpenOracle(*request.loginB, longStatements));
  db::OdbcConnection& serverB = ownServerB ? *ownServerB : serverA;
  ServerJoinTables join =
      ReadServerJoinTables(serverA, serverB, request.a, request.b, request.kind, request.options, request.values);
  for (const bool sideA : {true, false}) {
    if (!(sideA ? core::UniqueKeysInA(expectation) : core::UniqueKeysInB(expectation))) continue;
    db::OdbcConnection& server = sideA ? serverA : serverB;
    // Each side's statement speaks the language of the server that holds its table.
    join.dialect = oracle::DialectOf(server.serverInfo());
    KeyRepeats repeats;
    {
      const db::CancelWhen cancelOnStop(server, stopSignalled);
      repeats = FindKeyRepeats(server, join, sideA);
    }
    if (repeats.mostRows > 0)
      throw core::Refusal(KeyRepeatsRefusal(sideA, sideA ? request.a : request.b, repeats, expectation));
  }
}

void RunKeyCheck(const JoinRequest& request, JoinReport& report, RunTrap& trap) {
  if (request.options.expect == core::Expectation::Any) return;
  report.stageStarted(JoinStage::KeyCheck);
  trap.run(JoinStep::CheckKeys, [&] {
    try {
      CheckExpectedKeys(request, [&report] { return report.stopSignalled(); });
    } catch (const core::Refusal& refused) {
      StepFailure failure;
      failure.step = JoinStep::CheckKeys;
      failure.text = refused.what();
      failure.refusal = true;
      throw StepFailed(failure);
    } catch (...) {
      // A stop cancels the server's count, which then fails.
      if (report.stopRequested()) throw core::WorkStopped();
      throw;
    }
  });
  report.stageEnded(JoinStage::KeyCheck);
}

}  // namespace varnolt::join
