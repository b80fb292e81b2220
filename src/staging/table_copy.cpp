#include "staging/table_copy.h"

#include "core/refusal.h"
#include "db/sqlite_connection.h"
#include "oracle/identifier.h"
#include "oracle/oracle_connection.h"
#include "oracle/typed_columns.h"
#include "staging/recorded_types.h"
#include "staging/staging_database.h"

namespace varnolt::oracle {
namespace {

// Long copies must not be cut short by the driver's default query timeout.
constexpr int kCopyTimeoutSeconds = 5000;

std::string CreateStatement(const std::string& stagingTable, const std::vector<std::string>& columns,
                            core::ThrottledYield& yield) {
  std::string sql = "CREATE TABLE " + staging::QuoteStagingName(stagingTable) + "(";
  for (std::size_t i = 0; i < columns.size(); ++i) {
    yield();
    if (i > 0) sql += ',';
    sql += staging::QuoteStagingName(columns[i]) + " TEXT";
  }
  return sql + ");";
}

// Copies the rows; typed, each value is bound as its kind is stored.
void CopyRows(db::Recordset& rows, db::SqliteStatement& insert, db::ValueMode mode,
              const std::vector<db::ValueKind>& kinds, core::ThrottledYield& yield) {
  const int columns = rows.columnCount();
  while (rows.next()) {
    yield();
    for (int i = 0; i < columns; ++i) {
      yield();
      const db::Value value = db::CarriedValue(mode, rows, i);
      if (!value) {
        insert.bindNull(i + 1);
      } else if (mode == db::ValueMode::Text) {
        insert.bindText(i + 1, *value);
      } else {
        insert.bindAs(i + 1, kinds[static_cast<std::size_t>(i)], *value);
      }
    }
    insert.step();
    insert.reset();
  }
}

}  // namespace

std::vector<staging::StagedColumn> CopyTableToStaging(const core::Login& login, const SchemaTable& oracleTable,
                                                      const std::string& stagingTable, const std::string& path,
                                                      core::ThrottledYield& yield, db::ValueMode mode) {
  db::SqliteConnection target = staging::OpenStaging(path);
  db::OdbcConnection source =
      OpenOracle(login, {.loginTimeoutSeconds = std::nullopt, .queryTimeoutSeconds = kCopyTimeoutSeconds});
  std::vector<db::TypedColumn> columns;
  if (mode == db::ValueMode::Typed) columns = TypedColumns(source, oracleTable.owner, oracleTable.table);
  const std::vector<db::ValueKind> kinds = db::KindsOf(columns);
  auto rows = source.query("SELECT * FROM " + QuoteTableName(oracleTable.owner, oracleTable.table), {}, kinds);
  if (mode == db::ValueMode::Typed && rows->columnNames().size() != columns.size()) {
    throw core::Refusal("The columns of " + oracleTable.table + " changed while it was being copied");
  }
  const std::vector<staging::StagedColumn> staged = staging::StagedColumns(rows->columnNames());
  std::vector<std::string> stagingNames;
  for (const staging::StagedColumn& column : staged) stagingNames.push_back(column.stagingName);
  // All or nothing: the earlier copy goes and the new one comes in one transaction, so
  // that a copy cut short leaves no half table (and spares a disk sync per row).
  db::SqliteTransaction transaction(target);
  target.execute(staging::DropStagingTableStatement(stagingTable));
  if (mode == db::ValueMode::Text) {
    target.execute(CreateStatement(stagingTable, stagingNames, yield));
  } else {
    // Columns of no declared type, so that SQLite converts no value; the types recorded
    // under the names the columns have here.
    target.execute(staging::StagingCreateStatement(stagingTable, stagingNames, ""));
    for (std::size_t i = 0; i < columns.size(); ++i) columns[i].name = stagingNames[i];
    staging::RecordColumnTypes(target, stagingTable, columns);
  }
  db::SqliteStatement insert =
      target.prepare(staging::StagingInsertStatement(stagingTable, static_cast<std::size_t>(rows->columnCount())));
  CopyRows(*rows, insert, mode, kinds, yield);
  insert.reset();
  transaction.commit();
  return staged;
}

}  // namespace varnolt::oracle
