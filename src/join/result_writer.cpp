#include "join/result_writer.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <span>

#include "db/db_error.h"
#include "db/odbc_connection.h"
#include "join/field_helpers.h"
#include "oracle/identifier.h"
#include "oracle/oracle_connection.h"
#include "staging/staging_database.h"

namespace varnolt::join {
namespace {

constexpr const char* kServerColumnType = " VARCHAR(2000)";

std::string Placeholders(std::size_t count) {
  std::string text;
  for (std::size_t i = 0; i < count; ++i) text += i == 0 ? "?" : ", ?";
  return text;
}

db::Recordset& Opened(const std::unique_ptr<db::Recordset>& recordset) {
  if (!recordset) throw db::DbError("The staging result table is not open");
  return *recordset;
}

void RollBackQuietly(db::OdbcConnection& connection) {
  try {
    connection.rollback();
  } catch (...) {
    // A connection that cannot roll back fails the next statement, which is reported.
  }
}

// Writes the server rows of one batch. The batch goes in one execution and one commit;
// when the server refuses it, it is undone and its rows go one at a time, so that each
// row the server rejects is reported on its own and the others are still written.
void SendBatch(db::OdbcConnection& server, const std::string& name, const std::vector<std::string>& columns,
               std::span<const db::Value> values, std::size_t rows, core::ThrottledYield& yield,
               core::ProcedureTrap& trap) {
  try {
    const ServerRowInsert insert = BuildServerRowInsert(name, columns, rows);
    server.executeBatch(insert.sql, insert.parameterCount, values);
    server.commit();
    return;
  } catch (...) {
    RollBackQuietly(server);
  }
  const ServerRowInsert single = BuildServerRowInsert(name, columns, 1);
  for (std::size_t r = 0; r < rows; ++r) {
    yield();
    trap.run(348, [&] {
      try {
        server.executeBatch(single.sql, single.parameterCount, values.subspan(r * columns.size(), columns.size()));
        server.commit();
      } catch (...) {
        RollBackQuietly(server);
        throw;
      }
    });
  }
}

// Reads the staging result table and writes its rows to the server in batches,
// moving the progress bar once per batch.
void WriteServerRows(db::OdbcConnection& server, const std::string& name, const std::vector<std::string>& columns,
                     db::Recordset& source, std::size_t rowCount, std::size_t batchRows, JoinPage& page,
                     core::ThrottledYield& yield, core::ProcedureTrap& trap) {
  const std::size_t width = columns.size();
  std::vector<db::Value> values;
  values.reserve(batchRows * width);
  std::size_t written = 0;
  bool more = true;
  while (more) {
    values.clear();
    std::size_t rows = 0;
    while (rows < batchRows) {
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
        }
      }
      ++rows;
    }
    if (rows == 0) break;
    if (rowCount > 0) {
      const double percent = std::min(100.0, 100.0 * static_cast<double>(written + rows) / static_cast<double>(rowCount));
      trap.run(320, [&] { page.setProgress(percent); });
    }
    SendBatch(server, name, columns, values, rows, yield, trap);
    written += rows;
  }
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

std::string StagingInsertStatement(const std::string& name, std::size_t columnCount) {
  return "INSERT INTO " + staging::QuoteStagingName(name) + " VALUES(" + Placeholders(columnCount) + ")";
}

std::string OracleCreateStatement(const std::string& name, const std::vector<std::string>& columns) {
  std::string sql = "CREATE TABLE " + oracle::QuoteOracleName(name) + "(";
  for (std::size_t i = 0; i < columns.size(); ++i) {
    if (i > 0) sql += ",";
    sql += oracle::QuoteOracleName(columns[i]) + kServerColumnType;
  }
  return sql + ")";
}

ServerRowInsert BuildServerRowInsert(const std::string& name, const std::vector<std::string>& columns,
                                     [[maybe_unused]] std::size_t rows) {
  return {"INSERT INTO " + oracle::QuoteOracleName(name) + " VALUES(" + Placeholders(columns.size()) + ")",
          static_cast<int>(columns.size())};
}

void WriteStagingResultTable(db::SqliteConnection& staging, const std::string& name,
                             const std::vector<std::string>& columns, const ResultRows& rows,
                             core::ThrottledYield& yield, core::ProcedureTrap& trap) {
  trap.run(252, [&] { staging.execute(StagingCreateStatement(name, columns)); });
  if (rows.rowCount() == 0) return;
  trap.run(252, [&] {
    db::SqliteTransaction transaction(staging);
    db::SqliteStatement insert = staging.prepare(StagingInsertStatement(name, rows.columnCount()));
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
      // Without transactions of our own, a batch undone after a refusal could leave rows
      // behind that its retry would write again; such a server gets one row per batch.
      const bool batches = trap.run(316, [&] { server.setAutoCommit(false); });
      WriteServerRows(server, name, columns, *readBack, rowCount, batches ? kServerBatchRows : 1, page, yield, trap);
    }

    trap.run(354, [&] { page.setProgress(0); });
    trap.run(356, [&] { readBack.reset(); });
    trap.run(358, [&] { page.list1().addItem(name); });
    trap.run(360, [&] { page.list3().addItem(name); });
  }

  trap.run(368, [&] { page.setPointer(core::Pointer::Default); });
  trap.run(370, [&] { staging.close(); });
  trap.run(372, [&] { server.close(); });
}

}  // namespace varnolt::join
