#include "staging/staging_database.h"

#include <algorithm>
#include <cctype>
#include <map>

#include "core/enclose.h"
#include "core/text_case.h"
#include "db/db_error.h"
#include "db/parameter_marks.h"

namespace varnolt::staging {
namespace {

constexpr std::string_view kDataSource = "data source";
constexpr std::string_view kPassword = "jet oledb:database password";

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// Reads "key=value;..." as connection strings are written: keys without regard to case,
// a value in single or double quotes may hold ';', its quote character doubled inside.
std::map<std::string, std::string> ParseAttributes(std::string_view text) {
  std::map<std::string, std::string> attributes;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t equals = text.find('=', at);
    const std::size_t semicolon = text.find(';', at);
    if (equals == std::string_view::npos || equals > semicolon) {
      if (!Trimmed(text.substr(at, semicolon - at)).empty()) {
        throw db::DbError("The staging connection string has an attribute without a value");
      }
      if (semicolon == std::string_view::npos) break;
      at = semicolon + 1;
      continue;
    }
    const std::string key = core::ToLower(Trimmed(text.substr(at, equals - at)));
    at = equals + 1;
    while (at < text.size() && IsBlank(text[at])) ++at;
    std::string value;
    if (at < text.size() && (text[at] == '"' || text[at] == '\'')) {
      const char quote = text[at++];
      for (;; ++at) {
        if (at >= text.size()) throw db::DbError("The staging connection string has an unclosed quote");
        if (text[at] != quote) {
          value += text[at];
        } else if (at + 1 < text.size() && text[at + 1] == quote) {
          value += quote;
          ++at;
        } else {
          ++at;
          break;
        }
      }
      while (at < text.size() && IsBlank(text[at])) ++at;
      if (at < text.size() && text[at] != ';') {
        throw db::DbError("The staging connection string has text after a quoted value");
      }
    } else {
      const std::size_t end = std::min(text.find(';', at), text.size());
      value = Trimmed(text.substr(at, end - at));
      at = end;
    }
    attributes[key] = std::move(value);
    ++at;
  }
  return attributes;
}

bool NeedsQuotes(std::string_view value) {
  return value.find_first_of(";\"'") != std::string_view::npos ||
         (!value.empty() && (IsBlank(value.front()) || IsBlank(value.back())));
}

}  // namespace

std::string StagingConnectionString(const std::string& path) {
  const std::string source = NeedsQuotes(path) ? core::EncloseDoubling(path, '"', '"') : path;
  return "PROVIDER=Microsoft.Jet.OLEDB.4.0;Data Source=" + source + ";JET OLEDB:Database Password=";
}

db::SqliteConnection OpenStaging(const std::string& connectionString) {
  const auto attributes = ParseAttributes(connectionString);
  const auto password = attributes.find(std::string(kPassword));
  if (password != attributes.end() && !password->second.empty()) {
    throw db::DbError("The staging database cannot be opened with a database password: the staging engine has none");
  }
  const auto source = attributes.find(std::string(kDataSource));
  if (source == attributes.end() || source->second.empty()) {
    throw db::DbError("The staging connection string names no Data Source");
  }
  db::SqliteConnection connection;
  connection.open(source->second, db::SqliteConnection::OpenMode::ReadWriteExisting);
  // The staging file is scratch that every run rebuilds: it needs no flush to disk at
  // each commit, and the join's sorting and large copies run faster in memory.
  connection.execute("PRAGMA synchronous = OFF");
  connection.execute("PRAGMA temp_store = MEMORY");
  connection.execute("PRAGMA cache_size = -131072");
  return connection;
}

std::string QuoteStagingName(std::string_view name) { return core::EncloseDoubling(name, '`', '`'); }

std::string StagingInsertStatement(const std::string& name, std::size_t columnCount) {
  return "INSERT INTO " + QuoteStagingName(name) + " VALUES(" + db::ParameterMarks(columnCount) + ")";
}

void DropStagingTable(const std::string& table, const std::string& path) {
  db::SqliteConnection connection = OpenStaging(StagingConnectionString(path));
  try {
    connection.execute("DROP TABLE " + QuoteStagingName(table));
  } catch (const db::DbError&) {
    // Most often the table is not there, which is what the caller wants anyway.
  }
}

bool StagingTableExists(const std::string& path, const std::string& table) {
  try {
    db::SqliteConnection connection = OpenStaging(StagingConnectionString(path));
    auto rows = connection.query("SELECT * FROM " + QuoteStagingName(table));
    rows->next();
    return true;
  } catch (...) {
    return false;
  }
}

void AlterStagingColumn(const std::string& table, const std::string& column, const std::string& path) {
  db::SqliteConnection connection = OpenStaging(StagingConnectionString(path));
  // Preparing the read lets the engine name a missing table or column in its own words.
  connection.prepare("SELECT " + QuoteStagingName(column) + " FROM " + QuoteStagingName(table));
  // Staging columns already hold text of any length compared exactly, which is what the
  // join wants of its key; what it lacks is a way to find a key's partners.
  connection.execute("CREATE INDEX IF NOT EXISTS " + QuoteStagingName(table + "(" + column + ")") + " ON " +
                     QuoteStagingName(table) + "(" + QuoteStagingName(column) + ")");
}

}  // namespace varnolt::staging
