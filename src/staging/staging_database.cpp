#include "staging/staging_database.h"

#include "core/enclose.h"
#include "core/loose_key.h"
#include "db/db_error.h"
#include "db/number_distance.h"
#include "db/parameter_marks.h"
#include "db/value_forms.h"

namespace varnolt::staging {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

bool NeedsQuotes(std::string_view value) {
  return value.find_first_of(";\"'") != std::string_view::npos ||
         (!value.empty() && (IsBlank(value.front()) || IsBlank(value.back())));
}

// An index named by what it indexes.
std::string IndexStatement(const std::string& table, const std::string& name, const std::string& expression) {
  return "CREATE INDEX IF NOT EXISTS " + QuoteStagingName(table + "(" + name + ")") + " ON " + QuoteStagingName(table) +
         "(" + expression + ")";
}

// An index on a key column, named by the table and the column.
std::string KeyIndexStatement(const std::string& table, const std::string& column) {
  return IndexStatement(table, column, QuoteStagingName(column));
}

}  // namespace

std::string StagingConnectionString(const std::string& path) {
  const std::string source = NeedsQuotes(path) ? core::EncloseDoubling(path, '"', '"') : path;
  return "PROVIDER=Microsoft.Jet.OLEDB.4.0;Data Source=" + source + ";JET OLEDB:Database Password=";
}

db::SqliteConnection OpenStaging(const std::string& path) {
  db::SqliteConnection connection;
  connection.open(path, db::SqliteConnection::OpenMode::ReadWriteExisting);
  for (const std::string& statement : StagingSetup()) connection.execute(statement);
  // Loose keys are compared, and indexed, by their loose text.
  connection.addTextFunction(kLooseKeyFunction, [](std::string_view key, int flags) {
    return core::LooseKey(key, core::LooseKeyMatching(flags));
  });
  // Compared values of one kind compare by their one form.
  connection.addTextFunction(kValueFormFunction, [](std::string_view text, int date) {
    try {
      return date ? db::TimestampForm(db::ParseDateTimeForm(text)) : db::NumberForm(text);
    } catch (const db::DbError&) {
      return std::string(text);
    }
  });
  // Decimal numbers exactly; a comparison takes floats in the file's own arithmetic.
  connection.addTextsFunction(kNumberDistanceFunction, 2, [](std::span<const std::string_view> numbers) {
    return db::NumberDistance(numbers[0], numbers[1]);
  });
  connection.addTextsFunction(kNumbersWithinFunction, 4, [](std::span<const std::string_view> numbers) {
    return std::string(db::NumbersWithin(numbers[0], numbers[1], numbers[2], numbers[3] == "1") ? "1" : "0");
  });
  connection.addLargestAggregate(kLargestNumberFunction, db::NumberLess);
  return connection;
}

std::vector<std::string> StagingSetup() {
  // The staging file is scratch that every run rebuilds: it needs no flush to disk at
  // each commit. The page cache is bounded (128 MB); the join's duplicate removal and the
  // index builds spill to temporary files beyond it, since held in memory they grow with
  // the tables (390 MB at 1,000,000 rows per table, bench/RESULTS.md).
  return {"PRAGMA synchronous = OFF", "PRAGMA temp_store = FILE", "PRAGMA cache_size = -131072"};
}

std::string QuoteStagingName(std::string_view name) { return core::EncloseDoubling(name, '`', '`'); }

std::string StagingCreateStatement(const std::string& name, const std::vector<std::string>& columns,
                                   std::string_view columnType) {
  std::string sql = "CREATE TABLE " + QuoteStagingName(name) + "(";
  for (std::size_t i = 0; i < columns.size(); ++i) {
    if (i > 0) sql += ", ";
    sql += QuoteStagingName(columns[i]);
    if (!columnType.empty()) sql += " " + std::string(columnType);
  }
  return sql + ")";
}

std::string StagingInsertStatement(const std::string& name, std::size_t columnCount) {
  return "INSERT INTO " + QuoteStagingName(name) + " VALUES(" + db::ParameterMarks(columnCount) + ")";
}

std::string DropStagingTableStatement(const std::string& table) {
  return "DROP TABLE IF EXISTS " + QuoteStagingName(table);
}

std::string RenameStagingTableStatement(const std::string& from, const std::string& to) {
  return "ALTER TABLE " + QuoteStagingName(from) + " RENAME TO " + QuoteStagingName(to);
}

void DropStagingTable(const std::string& table, const std::string& path) {
  OpenStaging(path).execute(DropStagingTableStatement(table));
}

bool StagingTableExists(const std::string& path, const std::string& table) {
  db::SqliteConnection connection;
  try {
    connection = OpenStaging(path);
  } catch (const db::DbError&) {
    return false;  // no staging database there, so no table in it
  }
  return StagingTableExists(connection, table);
}

bool StagingTableExists(db::SqliteConnection& connection, const std::string& table) {
  // The catalogue rather than a read of the table: a failing read would hide a disk or
  // lock failure behind "no such table". SQLite matches names without regard to ASCII
  // case, as NOCASE compares.
  const std::vector<db::Value> parameters{table};
  return connection.query(StagingTableExistsQuery(), parameters)->next();
}

std::string StagingTableExistsQuery() {
  return "SELECT 1 FROM sqlite_schema WHERE type IN ('table', 'view') AND name = ? COLLATE NOCASE";
}

std::string ExpressionIndexStatement(const std::string& table, const std::string& expression) {
  return IndexStatement(table, expression, expression);
}

void AlterStagingColumn(const std::string& table, const std::string& column, const std::string& path) {
  db::SqliteConnection connection = OpenStaging(path);
  // Preparing the read lets the engine name a missing table or column in its own words.
  connection.prepare("SELECT " + QuoteStagingName(column) + " FROM " + QuoteStagingName(table));
  // Staging columns already hold text of any length compared exactly, which is what the
  // join wants of its key; what it lacks is a way to find a key's partners.
  connection.execute(KeyIndexStatement(table, column));
}

void ListAlterStagingColumn(db::StatementList& list, const std::string& table, const std::string& column) {
  list.staging(StagingSetup());
  list.staging(KeyIndexStatement(table, column));
}

void IndexStagingExpression(db::SqliteConnection& connection, const std::string& table, const std::string& expression) {
  connection.execute(ExpressionIndexStatement(table, expression));
}

}  // namespace varnolt::staging
