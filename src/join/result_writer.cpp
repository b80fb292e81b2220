#include "join/result_writer.h"

#include <algorithm>
#include <memory>
#include <optional>

#include "db/db_error.h"
#include "db/odbc_connection.h"
#include "db/parameter_marks.h"
#include "join/field_helpers.h"
#include "join/server_row_writer.h"
#include "oracle/identifier.h"
#include "oracle/oracle_connection.h"
#include "staging/staging_database.h"

namespace varnolt::join {
namespace {

constexpr const char* kServerColumnType = " VARCHAR(2000)";

db::Recordset& Opened(const std::unique_ptr<db::Recordset>& recordset) {
  if (!recordset) throw db::DbError("The staging result table is not open");
  return *recordset;
}

// Reads the staging result table and hands its rows to the server writer in batches,
// moving the progress bar once per batch; reports each row the server rejected.
void WriteServerRows(ServerRowWriter& writer, std::size_t width, db::Recordset& source, std::size_t rowCount,
                     JoinPage& page, core::ThrottledYield& yield, core::ProcedureTrap& trap) {
  const auto reportRejections = [&] {
    for (const std::string& message : writer.takeRejections()) trap.run(348, [&] { throw db::DbError(message); });
  };
  std::size_t started = 0;
  bool more = true;
  while (more) {
    std::vector<db::Value> values;
    values.reserve(kServerBatchRows * width);
    // Each column of a batch is sent at the length of its longest value, so long values
    // make for shorter batches.
    std::vector<std::size_t> longest(width, 0);
    std::size_t rowBytes = 0;
    std::size_t rows = 0;
    while (rows < kServerBatchRows && rows * rowBytes < db::OdbcConnection::kParameterArrayBytes / 2) {
      yield();
      more = false;
      trap.run(350, [&] { more = source.next(); });
      if (!more) break;
      for (std::size_t c = 0; c < width; ++c) {
        const int column = static_cast<int>(c);
        // The server table keeps no empty text: empty and null both go in as NULL.
        if (source.isNull(column) || source.text(column).empty()) {
          values.emplace_back(std::nullopt);
        } else {
          values.emplace_back(std::string(source.text(column)));
          longest[c] = std::max(longest[c], values.back()->size());
        }
      }
      rowBytes = 0;
      for (std::size_t l : longest) rowBytes += (l + 1) * 2;
      ++rows;
    }
    if (rows == 0) break;
    started += rows;
    if (rowCount > 0) {
      const double percent = std::min(100.0, 100.0 * static_cast<double>(started) / static_cast<double>(rowCount));
      trap.run(320, [&] { page.setProgress(percent); });
    }
    writer.write(std::move(values), yield);
    reportRejections();
  }
  writer.finish(yield);
  reportRejections();
}

}  // namespace

std::string AskResultTableName(core::Dialogs& dialogs) {
  return dialogs.askText("Enter name of new table: ", core::kApplicationTitle, "");
}

std::string StagingCreateStatement(const std::string& name, const std::vector<std::string>& columns) {
  std::string sql = "CREATE TABLE " + staging::QuoteStagingName(name) + "(";
  for (std::size_t i = 0; i < columns.size(); ++i) {
    if (i > 0) sql += ", ";
    sql += staging::QuoteStagingName(columns[i]) + " TEXT";
  }
  return sql + ")";
}

std::string OracleCreateStatement(const std::string& name, const std::vector<std::string>& columns) {
  std::string sql = "CREATE TABLE " + oracle::QuoteOracleName(name) + "(";
  for (std::size_t i = 0; i < columns.size(); ++i) {
    if (i > 0) sql += ",";
    sql += oracle::QuoteOracleName(columns[i]) + kServerColumnType;
  }
  return sql + ")";
}

std::string ServerInsertStatement(const std::string& name, std::size_t columnCount) {
  return "INSERT INTO " + oracle::QuoteOracleName(name) + " VALUES(" + db::ParameterMarks(columnCount) + ")";
}

bool WriteStagingResultTable(db::SqliteConnection& staging, const std::string& name,
                             const std::vector<std::string>& columns, const ResultRows& rows,
                             core::ThrottledYield& yield, core::ProcedureTrap& trap) {
  if (!trap.run(252, [&] { staging.execute(StagingCreateStatement(name, columns)); })) return false;
  if (rows.rowCount() == 0) return true;
  return trap.run(252, [&] {
    db::SqliteTransaction transaction(staging);
    db::SqliteStatement insert = staging.prepare(staging::StagingInsertStatement(name, rows.columnCount()));
    for (std::size_t r = 0; r < rows.rowCount(); ++r) {
      yield();
      for (std::size_t c = 0; c < rows.columnCount(); ++c) {
        const int parameter = static_cast<int>(c + 1);
        if (rows.isNull(r, c)) {
          insert.bindNull(parameter);
        } else {
          insert.bindText(parameter, rows.text(r, c));
        }
      }
      insert.step();
      insert.reset();
    }
    transaction.commit();
  });
}

void CopyResultToOracle(JoinPage& page, core::Dialogs& dialogs, core::ThrottledYield& yield,
                        core::ProcedureTrap& trap, const std::string& name, const std::string& stagingPath) {
  db::OdbcConnection server;
  db::SqliteConnection staging;
  std::unique_ptr<db::Recordset> readBack;

  trap.run(260, [&] { server = oracle::OpenOracle(page.login()); });
  trap.run(266, [&] { staging = staging::OpenStaging(staging::StagingConnectionString(stagingPath)); });

  bool listed = false;
  trap.run(270, [&] { listed = ListContains(page.list1(), name); });
  std::optional<bool> overwrite;
  if (listed) {
    trap.run(272, [&] { overwrite = dialogs.askYesNo("Would you like to overwrite " + name + "?", "Overwrite?"); });
  }

  if (overwrite != false) {
    if (overwrite == true) {
      trap.run(278, [&] { server.execute("DROP TABLE " + oracle::QuoteOracleName(name)); });
      trap.run(280, [&] { RemoveListEntries(page.list1(), name); });
      trap.run(282, [&] { RemoveListEntries(page.list3(), name); });
    }
    trap.run(286, [&] { readBack = staging.query("SELECT * FROM " + staging::QuoteStagingName(name)); });

    std::vector<std::string> columns;
    trap.run(288, [&] { columns = Opened(readBack).columnNames(); });
    const bool created = trap.run(306, [&] {
      if (columns.empty()) throw db::DbError("The staging result table " + name + " has no columns to copy");
      server.execute(OracleCreateStatement(name, columns));
    });

    // Rows go only into a table this run created: a table of that name that was already
    // there belongs to someone else and is left as it was. A created table means the
    // read-back is open, since its columns were read from it.
    if (created) {
      std::size_t rowCount = 0;
      trap.run(316, [&] {
        auto count = staging.query("SELECT count(*) FROM " + staging::QuoteStagingName(name));
        if (count->next()) rowCount = std::stoull(std::string(count->text(0)));
      });
      ServerRowWriter writer(server, page.login(), ServerInsertStatement(name, columns.size()),
                             static_cast<int>(columns.size()));
      WriteServerRows(writer, columns.size(), *readBack, rowCount, page, yield, trap);
    }

    trap.run(354, [&] { page.setProgress(0); });
    trap.run(356, [&] { readBack.reset(); });
    // Only a table this run made is listed. The lists are how the run says it wrote the
    // table; a name listed for a table that is not there would be offered for replacing.
    if (created) {
      trap.run(358, [&] { page.list1().addItem(name); });
      trap.run(360, [&] { page.list3().addItem(name); });
    }
  }

  trap.run(368, [&] { page.setPointer(core::Pointer::Default); });
  trap.run(370, [&] { staging.close(); });
  trap.run(372, [&] { server.close(); });
}

}  // namespace varnolt::join
