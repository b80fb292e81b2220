#include "oracle/table_copy.h"

#include "db/db_error.h"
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

std::string CreateStatement(const std::string& stagingTable, const db::Recordset& rows, core::ThrottledYield& yield) {
  std::string sql = "CREATE TABLE " + staging::QuoteStagingName(stagingTable) + "(";
  for (int i = 0; i < rows.columnCount(); ++i) {
    yield();
    if (i > 0) sql += ',';
    sql += staging::QuoteStagingName(rows.columnName(i)) + " TEXT";
  }
  return sql + ");";
}

void CopyTypedRows(db::Recordset& rows, db::SqliteStatement& insert, const std::vector<db::TypedColumn>& columns,
                   core::ThrottledYield& yield) {
  const int count = rows.columnCount();
  while (rows.next()) {
    yield();
    for (int i = 0; i < count; ++i) {
      if (rows.isNull(i)) {
        insert.bindNull(i + 1);
      } else {
        insert.bindAs(i + 1, columns[static_cast<std::size_t>(i)].kind, rows.text(i));
      }
    }
    insert.step();
    insert.reset();
  }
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
                        const std::string& path, core::ThrottledYield& yield, CopyValues values) {
  db::SqliteConnection target = staging::OpenStaging(path);
  db::OdbcConnection source =
      OpenOracle(login, {.loginTimeoutSeconds = std::nullopt, .queryTimeoutSeconds = kCopyTimeoutSeconds});
  std::vector<db::TypedColumn> columns;
  std::vector<db::ValueKind> kinds;
  if (values == CopyValues::Typed) {
    columns = TypedColumns(source, oracleTable.owner, oracleTable.table);
    for (const db::TypedColumn& column : columns) kinds.push_back(column.kind);
  }
  auto rows = source.query("SELECT * FROM " + QuoteTableName(oracleTable.owner, oracleTable.table), {}, kinds);
  if (values == CopyValues::Typed && rows->columnNames().size() != columns.size()) {
    throw db::DbError("The columns of " + oracleTable.table + " changed while it was being copied");
  }
  // All or nothing: the earlier copy goes and the new one comes in one transaction, so
  // that a copy cut short leaves no half table (and spares a disk sync per row).
  db::SqliteTransaction transaction(target);
  if (staging::StagingTableExists(target, stagingTable)) {
    target.execute("DROP TABLE " + staging::QuoteStagingName(stagingTable));
  }
  db::SqliteStatement insert = [&] {
    if (values == CopyValues::Typed) {
      target.execute(staging::UntypedCreateStatement(stagingTable, rows->columnNames()));
      staging::RecordColumnTypes(target, stagingTable, columns);
    } else {
      target.execute(CreateStatement(stagingTable, *rows, yield));
      staging::ForgetColumnTypes(target, stagingTable);
    }
    return target.prepare(staging::StagingInsertStatement(stagingTable, static_cast<std::size_t>(rows->columnCount())));
  }();
  if (values == CopyValues::Typed) {
    CopyTypedRows(*rows, insert, columns, yield);
  } else {
    CopyRows(*rows, insert, yield);
  }
  insert.reset();
  transaction.commit();
}

}  // namespace varnolt::oracle
