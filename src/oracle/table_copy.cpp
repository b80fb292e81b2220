#include "oracle/table_copy.h"

#include "db/db_error.h"
#include "db/sqlite_connection.h"
#include "oracle/identifier.h"
#include "oracle/oracle_connection.h"
#include "staging/staging_database.h"

namespace varnolt::oracle {
namespace {

// Long copies must not be cut short by the driver's default timeouts.
constexpr int kCopyTimeoutSeconds = 5000;

std::string CreateStatement(const std::string& stagingTable, const db::Recordset& rows, core::ThrottledYield& yield) {
  std::string sql = "CREATE TABLE " + staging::QuoteStagingName(stagingTable) + "(";
  for (int i = 0; i < rows.columnCount(); ++i) {
    yield();
    if (i > 0) sql += ',';
    sql += staging::QuoteStagingName(rows.columnName(i)) + " TEXT";
  }
  return sql + ");";
}

void CopyRows(db::Recordset& rows, db::SqliteStatement& insert, core::ThrottledYield& yield) {
  const int columns = rows.columnCount();
  while (rows.next()) {
    yield();
    for (int i = 0; i < columns; ++i) {
      yield();
      const std::string_view text = rows.isNull(i) ? std::string_view() : rows.text(i);
      if (text.empty()) {
        insert.bindNull(i + 1);
      } else {
        insert.bindText(i + 1, text);
      }
    }
    insert.step();
    insert.reset();
  }
}

}  // namespace

void CopyTableToStaging(const core::Login& login, const std::string& oracleTable, const std::string& stagingTable,
                        const std::string& path, core::ThrottledYield& yield) {
  // The earlier copy goes first: were it kept when the server cannot be reached, the join
  // would go on with the table of an earlier run.
  db::SqliteConnection target = staging::OpenStaging(path);
  if (staging::StagingTableExists(path, stagingTable)) {
    target.execute("DROP TABLE " + staging::QuoteStagingName(stagingTable));
  }
  db::OdbcConnection source = OpenOracle(login, {kCopyTimeoutSeconds, kCopyTimeoutSeconds});
  auto rows = source.query("SELECT * FROM " + QuoteOracleName(oracleTable));
  target.execute(CreateStatement(stagingTable, *rows, yield));

  db::SqliteStatement insert = target.prepare(staging::StagingInsertStatement(stagingTable, static_cast<std::size_t>(rows->columnCount())));
  // One transaction for all rows spares a disk sync per row.
  db::SqliteTransaction transaction(target);
  try {
    CopyRows(*rows, insert, yield);
  } catch (...) {
    // The rows copied before the failure stay, as they would without a transaction.
    try {
      insert.reset();
      transaction.commit();
    } catch (const db::DbError&) {
      // The engine rolled back itself; the first failure is the one to report.
    }
    throw;
  }
  transaction.commit();
}

}  // namespace varnolt::oracle
