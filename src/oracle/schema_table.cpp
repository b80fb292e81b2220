#include "oracle/schema_table.h"

#include <algorithm>

#include "oracle/catalogue_statements.h"
#include "oracle/identifier.h"

namespace varnolt::oracle {
namespace {

// One part of a written name from `at` on: a quoted part up to its closing quote, any
// other up to the next dot. Moves `at` past the part.
std::optional<std::string> ReadPart(std::string_view written, std::size_t& at) {
  std::string part;
  if (at < written.size() && written[at] == '"') {
    for (++at; at < written.size(); ++at) {
      if (written[at] != '"') {
        part += written[at];
      } else if (at + 1 < written.size() && written[at + 1] == '"') {
        part += '"';
        ++at;
      } else {
        ++at;
        return part.empty() ? std::nullopt : std::optional(part);
      }
    }
    return std::nullopt;
  }
  const std::size_t end = std::min(written.find('.', at), written.size());
  part = written.substr(at, end - at);
  at = end;
  if (part.empty() || part.find('"') != std::string::npos) return std::nullopt;
  return part;
}

// A part of OWNER.TABLE as ReadPart reads it back: quoted when it holds a dot or a quote.
std::string WrittenPart(std::string_view part) {
  return part.find_first_of(".\"") == std::string_view::npos ? std::string(part) : QuoteOracleName(part);
}

}  // namespace

std::string QuoteTableName(std::string_view owner, std::string_view table) {
  if (owner.empty()) return QuoteOracleName(table);
  return QuoteOracleName(owner) + "." + QuoteOracleName(table);
}

std::optional<SchemaTable> ParseTableName(std::string_view written) {
  if (written.empty()) return std::nullopt;
  if (written.find('.') == std::string_view::npos) return SchemaTable{"", std::string(written)};
  std::size_t at = 0;
  std::optional<std::string> first = ReadPart(written, at);
  if (!first) return std::nullopt;
  if (at == written.size()) return SchemaTable{"", *first};
  if (written[at] != '.') return std::nullopt;
  ++at;
  std::optional<std::string> second = ReadPart(written, at);
  if (!second || at != written.size()) return std::nullopt;
  return SchemaTable{*first, *second};
}

// A name without a dot is read as written, so only one with a dot needs quotes.
std::string WrittenTableName(const SchemaTable& table) {
  if (!table.owner.empty()) return WrittenPart(table.owner) + "." + WrittenPart(table.table);
  return table.table.find('.') == std::string::npos ? table.table : QuoteOracleName(table.table);
}

bool ReadableTableExists(db::OdbcConnection& connection, const SchemaTable& table) {
  const BoundStatement readable = ReadableTableQuery(table);
  return AskCatalogue(connection, readable)->next();
}

std::vector<std::string> ReadableColumnNames(db::OdbcConnection& connection, const SchemaTable& table) {
  const BoundStatement columns = ReadableColumnsQuery(table);
  auto rows = AskCatalogue(connection, columns);
  std::vector<std::string> names;
  while (rows->next()) names.emplace_back(rows->text(0));
  return names;
}

std::vector<std::string> QueryColumnNames(db::OdbcConnection& connection, std::string_view owner,
                                          std::string_view table) {
  return connection.query("SELECT * FROM " + QuoteTableName(owner, table) + " WHERE 1=0")->columnNames();
}

}  // namespace varnolt::oracle
