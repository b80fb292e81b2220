#include "join/result_writer.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <random>

#include "core/text_case.h"
#include "db/db_error.h"
#include "db/odbc_connection.h"
#include "join/result_statements.h"
#include "join/server_batch.h"
#include "join/server_row_writer.h"
#include "oracle/identifier.h"
#include "oracle/oracle_connection.h"
#include "staging/staging_database.h"

namespace varnolt::join {
namespace {

db::Recordset& Opened(const std::unique_ptr<db::Recordset>& recordset) {
  if (!recordset) throw db::DbError("The staging result table is not open");
  return *recordset;
}

// A staging table name that no table has and that differs from the result's name.
std::string UnusedStagingName(db::SqliteConnection& staging, const std::string& resultName) {
  std::random_device source;
  for (;;) {
    const std::string name = "VarnoltResult_" + std::to_string(source());
    if (core::ToLower(name) != core::ToLower(resultName) && !staging::StagingTableExists(staging, name)) return name;
  }
}

struct RowTally {
  std::size_t sent = 0;
  std::size_t rejected = 0;
  bool complete = true;  // every row was read and reached the server, or was rejected there
};

// Reads the staging result table and hands its rows to the server writer in batches,
// moving the progress once per batch; reports each row the server rejected.
RowTally WriteServerRows(ServerRowWriter& writer, db::Recordset& source, std::size_t width, std::size_t rowCount,
                         JoinReport& report, core::ThrottledYield& yield, core::ProcedureTrap& trap) {
  RowTally tally;
  const auto reportRejections = [&] {
    for (const std::string& message : writer.takeRejections()) {
      ++tally.rejected;
      report.rowRejected(message);
    }
  };
  ServerBatch batch(width);
  bool more = true;
  while (more && !writer.connectionLoss()) {
    while (more && !batch.full()) {
      yield();
      more = false;
      if (!trap.run(350, [&] { more = source.next(); })) tally.complete = false;
      if (more) batch.add(source);
    }
    if (batch.empty()) break;
    const std::size_t firstRow = tally.sent + 1;
    tally.sent += batch.rows();
    if (rowCount > 0) {
      const double percent =
          std::min(100.0, 100.0 * static_cast<double>(tally.sent) / static_cast<double>(rowCount));
      trap.run(320, [&] { report.progress(percent); });
    }
    writer.write(batch.take(), firstRow, yield);
    reportRejections();
  }
  writer.finish(yield);
  reportRejections();
  if (writer.connectionLoss()) tally.complete = false;
  return tally;
}

std::size_t StagingRowCount(db::SqliteConnection& staging, const std::string& name) {
  auto count = staging.query("SELECT count(*) FROM " + staging::QuoteStagingName(name));
  return count->next() ? std::stoull(std::string(count->text(0))) : 0;
}

// Creates the work table with the staging result table's columns and writes every row
// of that table into it. A lost connection is reported here, once.
RowTally WriteWorkTable(WorkTable& work, db::OdbcConnection& server, db::SqliteConnection& staging,
                        const JoinRequest& request, JoinReport& report, core::ThrottledYield& yield,
                        core::ProcedureTrap& trap, const std::string& name) {
  std::unique_ptr<db::Recordset> readBack;
  trap.run(286, [&] { readBack = staging.query("SELECT * FROM " + staging::QuoteStagingName(name)); });
  std::vector<std::string> columns;
  trap.run(288, [&] { columns = Opened(readBack).columnNames(); });
  const bool created = trap.run(306, [&] {
    if (columns.empty()) throw db::DbError("The staging result table " + name + " has no columns to copy");
    work.create(columns);
  });
  // A created work table means the read-back is open, since its columns came from it.
  RowTally tally{.complete = false};
  if (created) {
    std::size_t rowCount = 0;
    trap.run(316, [&] { rowCount = StagingRowCount(staging, name); });
    ServerRowWriter writer(server, request.login, ServerInsertStatement(work.name(), columns.size()),
                           static_cast<int>(columns.size()));
    tally = WriteServerRows(writer, *readBack, columns.size(), rowCount, report, yield, trap);
    if (const std::optional<std::string> loss = writer.connectionLoss()) {
      trap.run(348, [&] {
        throw db::DbError(*loss + "\r\nThe connection to the server was lost: " + name + " was not written.");
      });
    }
  }
  trap.run(354, [&] { report.progress(0); });
  trap.run(356, [&] { readBack.reset(); });
  return tally;
}

}  // namespace

bool WriteStagingResultTable(db::SqliteConnection& staging, const std::string& name,
                             const std::vector<std::string>& columns, const std::string& joinQuery,
                             core::ProcedureTrap& trap) {
  std::optional<db::SqliteTransaction> transaction;
  std::string work;
  if (!trap.run(252, [&] {
        transaction.emplace(staging);
        work = UnusedStagingName(staging, name);
        staging.execute(StagingCreateStatement(work, columns));
      })) {
    return false;
  }
  if (!trap.run(186, [&] { staging.execute("INSERT INTO " + staging::QuoteStagingName(work) + " " + joinQuery); })) {
    return false;
  }
  bool exists = false;
  trap.run(144, [&] { exists = staging::StagingTableExists(staging, name); });
  if (exists && !trap.run(146, [&] { staging.execute("DROP TABLE " + staging::QuoteStagingName(name)); })) {
    return false;
  }
  return trap.run(252, [&] {
    staging.execute("ALTER TABLE " + staging::QuoteStagingName(work) + " RENAME TO " +
                    staging::QuoteStagingName(name));
    transaction->commit();
  });
}

bool PutResultInPlace(db::OdbcConnection& server, WorkTable& work, const std::string& name, bool replace,
                      JoinReport& report, core::ProcedureTrap& trap) {
  if (replace && trap.run(278, [&] { server.execute("DROP TABLE " + oracle::QuoteOracleName(name)); })) {
    trap.run(280, [&] { report.tableDropped(name); });
  }
  if (!trap.run(306, [&] { work.putInPlace(name); })) return false;
  trap.run(358, [&] { report.tableCreated(name); });
  return true;
}

std::optional<bool> AskToReplace(const JoinRequest& request, const std::string& name, core::ProcedureTrap& trap) {
  bool exists = false;
  trap.run(270, [&] { exists = request.resultExists && request.resultExists(name); });
  std::optional<bool> replace;
  if (exists) trap.run(272, [&] { replace = request.mayReplace && request.mayReplace(name); });
  return replace;
}

ServerWrite CopyResultToOracle(const JoinRequest& request, JoinReport& report, core::ThrottledYield& yield,
                               core::ProcedureTrap& trap, const std::string& name,
                               WorkTable::Clock::time_point runStart) {
  ServerWrite result;
  db::OdbcConnection server;
  db::SqliteConnection staging;
  trap.run(260, [&] { server = oracle::OpenOracle(request.login); });
  trap.run(266, [&] { staging = staging::OpenStaging(request.stagingPath); });

  const std::optional<bool> replace = AskToReplace(request, name, trap);
  result.refused = replace == false;
  if (!result.refused) {
    DropLeftoverWorkTables(server, runStart);
    WorkTable work(server, runStart);
    const RowTally tally = WriteWorkTable(work, server, staging, request, report, yield, trap, name);
    if (tally.complete && PutResultInPlace(server, work, name, replace == true, report, trap)) {
      result.written = true;
      result.rowsWritten = tally.sent - tally.rejected;
      result.rowsRejected = tally.rejected;
    }
  }

  trap.run(368, [&] { report.busy(false); });
  trap.run(370, [&] { staging.close(); });
  trap.run(372, [&] { server.close(); });
  return result;
}

}  // namespace varnolt::join
