#include "join/result_writer.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <random>

#include "core/refusal.h"
#include "core/text_case.h"
#include "db/db_error.h"
#include "db/odbc_connection.h"
#include "join/join_steps.h"
#include "join/run_trap.h"
#include "join/result_statements.h"
#include "join/server_batch.h"
#include "join/server_row_writer.h"
#include "staging/recorded_types.h"
#include "staging/staging_database.h"

namespace varnolt::join {
namespace {

constexpr const char* kStagingWorkPrefix = "VarnoltResult_";

// A staging table name that no table has and that differs from the result's name.
std::string UnusedStagingName(db::SqliteConnection& staging, const std::string& resultName) {
  std::random_device source;
  for (;;) {
    const std::string name = kStagingWorkPrefix + std::to_string(source());
    if (core::ToLower(name) != core::ToLower(resultName) && !staging::StagingTableExists(staging, name)) return name;
  }
}

struct RowTally {
  std::size_t sent = 0;
  std::size_t rejected = 0;
};

// Reads the staging result table and hands its rows to the server writer in batches.
// The batch decides how many rows go at once and how empty text goes.
// As the server confirms rows, in the order of the rows, the progress moves and each
// row the server rejected is reported. A write that failed as a whole is reported once,
// and ends the run.
RowTally WriteServerRows(ServerRowWriter& writer, db::Recordset& source, ServerBatch batch, std::size_t rowCount,
                         const std::string& name, JoinReport& report, core::ThrottledYield& yield,
                         RunTrap& trap) {
  RowTally tally;
  std::size_t confirmed = 0;
  const auto takeDone = [&] {
    for (const ServerRowWriter::Done& done : writer.takeDone()) {
      confirmed += done.rows;
      if (rowCount > 0) {
        const double percent =
            std::min(100.0, 100.0 * static_cast<double>(confirmed) / static_cast<double>(rowCount));
        trap.run(JoinStep::Progress, [&] { report.progress(percent); });
      }
      for (const RejectedRow& row : done.rejections) {
        ++tally.rejected;
        report.rowRejectedWithValues(row);
      }
    }
  };
  const auto endIfFailed = [&] {
    if (const std::optional<ServerRowWriter::Failure> failure = writer.failure()) {
      StepFailure whole = *failure;
      whole.unwrittenTable = name;
      trap.run(JoinStep::WriteRows, [&] { throw StepFailed(whole); });
    }
  };
  bool more = true;
  while (more) {
    while (more && !batch.full()) {
      yield();
      trap.run(JoinStep::NextRow, [&] { more = source.next(); });
      if (more) batch.add(source);
    }
    if (batch.empty()) break;
    tally.sent += batch.rows();
    writer.write(batch.take(), yield);
    takeDone();
    endIfFailed();
  }
  while (writer.waitForAnyDone(yield)) takeDone();
  takeDone();
  endIfFailed();
  writer.finish();
  return tally;
}

std::string StoreStatement(const std::string& work, const std::string& joinQuery) {
  return "INSERT INTO " + staging::QuoteStagingName(work) + " " + joinQuery;
}

std::string ReadBackStatement(const std::string& name) { return "SELECT * FROM " + staging::QuoteStagingName(name); }

std::string RowCountStatement(const std::string& name) { return "SELECT count(*) FROM " + staging::QuoteStagingName(name); }

std::size_t StagingRowCount(db::SqliteConnection& staging, const std::string& name) {
  auto count = staging.query(RowCountStatement(name));
  return count->next() ? std::stoull(std::string(count->text(0))) : 0;
}

// Creates the work table with the staging result table's columns and writes every row
// of that table into it.
WorkTableFill FillFromStaging(WorkTable& work, db::OdbcConnection& server, const JoinRequest& request,
                              JoinReport& report, core::ThrottledYield& yield, RunTrap& trap,
                              const std::string& name) {
  db::SqliteConnection staging;
  trap.run(JoinStep::OpenStagingAgain, [&] { staging = staging::OpenStaging(request.stagingPath); });
  std::unique_ptr<db::Recordset> readBack;
  trap.run(JoinStep::ReadBack, [&] { readBack = staging.query(ReadBackStatement(name)); });
  std::vector<std::string> columns;
  std::vector<db::TypedColumn> types;
  std::vector<db::ValueKind> kinds;
  trap.run(JoinStep::ReadColumns, [&] {
    columns = readBack->columnNames();
    if (request.values == db::ValueMode::Text) return;
    types = staging::RecordedColumnTypes(staging, name);
    if (types.size() != columns.size())
      throw core::Refusal("The staging file records no types for the columns of " + name);
    kinds = db::KindsOf(types);
  });
  trap.run(JoinStep::MakeWorkTable, [&] {
    if (columns.empty()) throw core::Refusal("The staging result table " + name + " has no columns to copy");
    work.create(columns, types);
  });
  std::size_t rowCount = 0;
  trap.run(JoinStep::CountRows, [&] { rowCount = StagingRowCount(staging, name); });
  ServerRowWriter writer(server, request.login, ServerInsertStatement(work.name(), columns.size()),
                         static_cast<int>(columns.size()), kinds);
  ServerBatch batch(columns.size(), rowCount, request.values);
  const RowTally tally = WriteServerRows(writer, *readBack, std::move(batch), rowCount, name, report, yield, trap);
  trap.run(JoinStep::ProgressDone, [&] { report.progress(0); });
  return {static_cast<long long>(tally.sent - tally.rejected), tally.rejected};
}

}  // namespace

void WriteStagingResultTable(db::SqliteConnection& staging, const std::string& name,
                             const std::vector<std::string>& columns, const std::string& joinQuery,
                             RunTrap& trap, std::vector<db::TypedColumn> types) {
  std::optional<db::SqliteTransaction> transaction;
  std::string work;
  trap.run(JoinStep::MakeStagingResult, [&] {
    if (!types.empty() && core::ToLower(name) == core::ToLower(staging::kRecordedTypesTable))
      throw core::Refusal(name + " is the staging table that records column types; give the result another name");
    transaction.emplace(staging);
    work = UnusedStagingName(staging, name);
    staging.execute(staging::StagingCreateStatement(work, columns, types.empty() ? "TEXT" : ""));
  });
  trap.run(JoinStep::StoreJoin, [&] { staging.execute(StoreStatement(work, joinQuery)); });
  bool exists = false;
  trap.run(JoinStep::StagingTableExists, [&] { exists = staging::StagingTableExists(staging, name); });
  if (exists) trap.run(JoinStep::DropStagingTable, [&] { staging.execute(staging::DropStagingTableStatement(name)); });
  trap.run(JoinStep::NameStagingResult, [&] {
    staging.execute(staging::RenameStagingTableStatement(work, name));
    if (!types.empty()) {
      for (std::size_t i = 0; i < types.size() && i < columns.size(); ++i) types[i].name = columns[i];
      staging::RecordColumnTypes(staging, name, types);
    }
    transaction->commit();
  });
}

void CopyResultToOracle(const JoinRequest& request, JoinReport& report, core::ThrottledYield& yield, RunTrap& trap,
                        JoinOutcome& outcome) {
  PlaceResult(request, report, trap, outcome, {}, [&](db::OdbcConnection& server, WorkTable& work) {
    return FillFromStaging(work, server, request, report, yield, trap, outcome.resultName);
  });
}

void ListStagingResultTable(db::StatementList& list, const std::string& name, const std::vector<std::string>& columns,
                            const std::string& joinQuery, bool typed) {
  std::string work = kStagingWorkPrefix;
  work += "<random>";
  list.staging(db::SqliteTransaction::kBegin);
  list.staging(staging::StagingCreateStatement(work, columns, typed ? "" : "TEXT"));
  list.staging(StoreStatement(work, joinQuery));
  list.staging(staging::StagingTableExistsQuery(), db::Binding({name}));
  list.staging(staging::DropStagingTableStatement(name), "only when the staging file holds a table of that name");
  list.staging(staging::RenameStagingTableStatement(work, name));
  if (typed) staging::ListRecordColumnTypes(list, name, columns.size());
  list.staging(db::SqliteTransaction::kCommit);
}

void ListCopyResultToOracle(db::StatementList& list, const JoinRequest& request, oracle::Dialect dialect,
                            const std::string& name, const std::vector<std::string>& columns,
                            const std::vector<db::TypedColumn>& types) {
  ListPlaceResult(list, request, dialect, name, [&](const std::string& work) {
    list.staging(staging::StagingSetup());
    list.staging(ReadBackStatement(name));
    if (!types.empty()) staging::ListRecordedColumnTypes(list, name);
    WorkTable::ListCreation(list, dialect, work, name, WorkTable::CreateStatement(dialect, work, columns, types));
    list.staging(RowCountStatement(name));
    list.server(oracle::SessionSetup(dialect), "a second session, which writes beside the first");
    list.server(ServerInsertStatement(work, columns.size()),
                "once per row, in batches of up to " + std::to_string(ServerBatch::kMaxRows) +
                    " rows over both sessions, each batch committed");
  });
}

}  // namespace varnolt::join
