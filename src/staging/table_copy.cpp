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

// The copy's table: every column TEXT, as the staging file has always laid it out, or,
// typed, of no declared type, so that SQLite converts no value.
std::string CopyCreateStatement(const std::string& stagingTable, const std::vector<std::string>& stagingNames,
                                db::ValueMode mode) {
  if (mode == db::ValueMode::Typed) return staging::StagingCreateStatement(stagingTable, stagingNames, "");
  std::string sql = "CREATE TABLE " + staging::QuoteStagingName(stagingTable) + "(";
  for (std::size_t i = 0; i < stagingNames.size(); ++i) {
    if (i > 0) sql += ',';
    sql += staging::QuoteStagingName(stagingNames[i]) + " TEXT";
  }
  return sql + ");";
}

std::vector<std::string> StagingNamesOf(const std::vector<staging::StagedColumn>& staged) {
  std::vector<std::string> names;
  for (const staging::StagedColumn& column : staged) names.push_back(column.stagingName);
  return names;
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
                                                      core::ThrottledYield& yield, db::ValueMode mode,
                                                      std::vector<db::TypedColumn> types) {
  db::SqliteConnection target = staging::OpenStaging(path);
  db::OdbcConnection source =
      OpenOracle(login, {.loginTimeoutSeconds = std::nullopt, .queryTimeoutSeconds = kCopyTimeoutSeconds});
  std::vector<db::TypedColumn> columns = std::move(types);
  if (mode == db::ValueMode::Typed && columns.empty())
    columns = TypedColumns(source, oracleTable.owner, oracleTable.table);
  const std::vector<db::ValueKind> kinds = db::KindsOf(columns);
  auto rows = source.query(CopyReadStatement(oracleTable), {}, kinds);
  if (mode == db::ValueMode::Typed && rows->columnNames().size() != columns.size()) {
    throw core::Refusal("The columns of " + oracleTable.table + " changed while it was being copied");
  }
  const std::vector<staging::StagedColumn> staged = staging::StagedColumns(rows->columnNames());
  const std::vector<std::string> stagingNames = StagingNamesOf(staged);
  // All or nothing: the earlier copy goes and the new one comes in one transaction, so
  // that a copy cut short leaves no half table (and spares a disk sync per row).
  db::SqliteTransaction transaction(target);
  target.execute(staging::DropStagingTableStatement(stagingTable));
  target.execute(CopyCreateStatement(stagingTable, stagingNames, mode));
  if (mode == db::ValueMode::Typed) {
    // The types recorded under the names the columns have here.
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

std::string CopyReadStatement(const SchemaTable& oracleTable) {
  return "SELECT * FROM " + QuoteTableName(oracleTable.owner, oracleTable.table);
}

void ListTableCopy(db::StatementList& list, Dialect server, const SchemaTable& oracleTable,
                   const std::string& stagingTable, const std::vector<std::string>& serverColumns,
                   db::ValueMode mode, const std::string& note) {
  list.staging(staging::StagingSetup());
  list.server(SessionSetup(server), note);
  list.server(CopyReadStatement(oracleTable), note);
  const std::vector<std::string> stagingNames = StagingNamesOf(staging::StagedColumns(serverColumns));
  list.staging(db::SqliteTransaction::kBegin);
  list.staging(staging::DropStagingTableStatement(stagingTable));
  list.staging(CopyCreateStatement(stagingTable, stagingNames, mode));
  if (mode == db::ValueMode::Typed) staging::ListRecordColumnTypes(list, stagingTable, stagingNames.size());
  list.staging(staging::StagingInsertStatement(stagingTable, stagingNames.size()), "once per row of the table");
  list.staging(db::SqliteTransaction::kCommit);
}

}  // namespace varnolt::oracle
