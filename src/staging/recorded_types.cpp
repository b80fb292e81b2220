#include "staging/recorded_types.h"

#include "db/db_error.h"
#include "staging/staging_database.h"

namespace varnolt::staging {
namespace {

void MakeRecordTable(db::SqliteConnection& staging) {
  staging.execute("CREATE TABLE IF NOT EXISTS " + QuoteStagingName(kRecordedTypesTable) +
                  "(table_name TEXT COLLATE NOCASE, position INTEGER, column_name TEXT, kind TEXT, server_type TEXT)");
}

}  // namespace

void RecordColumnTypes(db::SqliteConnection& staging, const std::string& table,
                       const std::vector<db::TypedColumn>& columns) {
  ForgetColumnTypes(staging, table);
  MakeRecordTable(staging);
  db::SqliteStatement insert = staging.prepare("INSERT INTO " + QuoteStagingName(kRecordedTypesTable) + " VALUES(?, ?, ?, ?, ?)");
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
  auto rows = staging.query("SELECT column_name, kind, server_type FROM " + QuoteStagingName(kRecordedTypesTable) +
                                " WHERE table_name = ? ORDER BY position",
                            parameters);
  std::vector<db::TypedColumn> columns;
  while (rows->next()) {
    const std::optional<db::ValueKind> kind = db::KindNamed(rows->text(1));
    if (!kind) throw db::DbError("The staging file records an unknown kind of value: " + std::string(rows->text(1)));
    columns.push_back({std::string(rows->text(0)), std::string(rows->text(2)), *kind});
  }
  return columns;
}

void ForgetColumnTypes(db::SqliteConnection& staging, const std::string& table) {
  if (!StagingTableExists(staging, kRecordedTypesTable)) return;
  const std::vector<db::Value> parameters{table};
  staging.execute("DELETE FROM " + QuoteStagingName(kRecordedTypesTable) + " WHERE table_name = ?", parameters);
}

std::string UntypedCreateStatement(const std::string& name, const std::vector<std::string>& columns) {
  std::string sql = "CREATE TABLE " + QuoteStagingName(name) + "(";
  for (std::size_t i = 0; i < columns.size(); ++i) {
    if (i > 0) sql += ", ";
    sql += QuoteStagingName(columns[i]);
  }
  return sql + ")";
}

}  // namespace varnolt::staging
