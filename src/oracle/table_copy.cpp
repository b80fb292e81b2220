#include "oracle/table_copy.h"

#include "db/db_error.h"
#include "db/sqlite_connection.h"
#include "oracle/identifier.h"
#include "oracle/oracle_connection.h"
#include "staging/staging_database.h"

namespace varnolt::oracle {
namespace {

// Long copies must not be cut short by the driver's default query timeout.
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

void CopyTableToStaging(const core::Login& login, const SchemaTable& oracleTable, const std::string& stagingTable,
                        const std::string& path, core::ThrottledYield& yield) {
  db::SqliteConnection target = staging::OpenStaging(path);
  db::OdbcConnection source =
      OpenOracle(login, {.loginTimeoutSeconds = std::nullopt, .queryTimeoutSeconds = kCopyTimeoutSeconds});
  auto rows = source.query("SELECT * FROM " + QuoteTableName(oracleTable.owner, oracleTable.table));
  // All or nothing: the earlier copy goes and the new one comes in one transaction, so
  // that a copy cut short leaves no half table (and spares a disk sync per row).
  db::SqliteTransaction transaction(target);
  if (staging::StagingTableExists(target, stagingTable)) {
    target.execute("DROP TABLE " + staging::QuoteStagingName(stagingTable));
  }
  target.execute(CreateStatement(stagingTable, *rows, yield));
  db::SqliteStatement insert =
      target.prepare(staging::StagingInsertStatement(stagingTable, static_cast<std::size_t>(rows->columnCount())));
  CopyRows(*rows, insert, yield);
  insert.reset();
  transaction.commit();
}

}  // namespace varnolt::oracle
