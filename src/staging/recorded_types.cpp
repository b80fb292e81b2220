#include "staging/recorded_types.h"

#include "core/refusal.h"
#include "staging/staging_database.h"

namespace varnolt::staging {
namespace {

std::string HoldsRecordColumnsQuery() {
  return "SELECT count(*) FROM pragma_table_info(?) WHERE name COLLATE NOCASE IN "
         "('table_name', 'position', 'column_name', 'kind', 'server_type')";
}

std::string CreateRecordTableStatement() {
  return "CREATE TABLE " + QuoteStagingName(kRecordedTypesTable) +
         "(table_name TEXT COLLATE NOCASE, position INTEGER, column_name TEXT, kind TEXT, server_type TEXT)";
}

std::string ForgetRecordStatement() {
  return "DELETE FROM " + QuoteStagingName(kRecordedTypesTable) + " WHERE table_name = ?";
}

std::string RecordStatement() { return "INSERT INTO " + QuoteStagingName(kRecordedTypesTable) + " VALUES(?, ?, ?, ?, ?)"; }

std::string RecordQuery() {
  return "SELECT column_name, kind, server_type FROM " + QuoteStagingName(kRecordedTypesTable) +
         " WHERE table_name = ? ORDER BY position";
}

// Asked of the catalogue, so that a file that cannot be read fails as it is.
bool HoldsRecordColumns(db::SqliteConnection& staging) {
  const std::vector<db::Value> parameters{kRecordedTypesTable};
  auto present = staging.query(HoldsRecordColumnsQuery(), parameters);
  return present->next() && present->text(0) == "5";
}

void MakeRecordTable(db::SqliteConnection& staging) {
  if (HoldsRecordColumns(staging)) return;
  // Missing, or a text run's result bears the name.
  staging.execute(DropStagingTableStatement(kRecordedTypesTable));
  staging.execute(CreateRecordTableStatement());
}

}  // namespace

void RecordColumnTypes(db::SqliteConnection& staging, const std::string& table,
                       const std::vector<db::TypedColumn>& columns) {
  MakeRecordTable(staging);
  const std::vector<db::Value> parameters{table};
  staging.execute(ForgetRecordStatement(), parameters);
  db::SqliteStatement insert = staging.prepare(RecordStatement());
  for (std::size_t i = 0; i < columns.size(); ++i) {
    insert.bindText(1, table);
    insert.bindText(2, std::to_string(i));
    insert.bindText(3, columns[i].name);
    insert.bindText(4, db::KindName(columns[i].kind));
    insert.bindText(5, columns[i].type);
    insert.step();
    insert.reset();
  }
}

std::vector<db::TypedColumn> RecordedColumnTypes(db::SqliteConnection& staging, const std::string& table) {
  if (!StagingTableExists(staging, kRecordedTypesTable)) return {};
  const std::vector<db::Value> parameters{table};
  auto rows = staging.query(RecordQuery(), parameters);
  std::vector<db::TypedColumn> columns;
  while (rows->next()) {
    const std::optional<db::ValueKind> kind = db::KindNamed(rows->text(1));
    if (!kind) throw core::Refusal("The staging file records an unknown kind of value: " + std::string(rows->text(1)));
    columns.push_back({std::string(rows->text(0)), std::string(rows->text(2)), *kind});
  }
  return columns;
}

void ListRecordColumnTypes(db::StatementList& list, const std::string& table, std::size_t columns) {
  list.staging(HoldsRecordColumnsQuery(), db::Binding({kRecordedTypesTable}));
  const std::string missing = "only when the staging file has no such record yet";
  list.staging(DropStagingTableStatement(kRecordedTypesTable), missing);
  list.staging(CreateRecordTableStatement(), missing);
  list.staging(ForgetRecordStatement(), db::Binding({table}));
  list.staging(RecordStatement(), "once per column (" + std::to_string(columns) + "), binding '" + table +
                                      "', its place, name, kind and server type");
}

void ListRecordedColumnTypes(db::StatementList& list, const std::string& table) {
  list.staging(StagingTableExistsQuery(), db::Binding({kRecordedTypesTable}));
  list.staging(RecordQuery(), db::Binding({table}));
}

}  // namespace varnolt::staging
