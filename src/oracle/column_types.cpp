#include "oracle/column_types.h"

#include <array>
#include <string_view>

#include "core/refusal.h"
#include "oracle/catalogue_statements.h"
#include "oracle/dialect.h"
#include "oracle/schema_table.h"
#include "oracle/typed_columns.h"

namespace varnolt::oracle {

bool ServerCarriesAsText(const std::string& dataType, const std::string& typeOwner) {
  static constexpr std::array<std::string_view, 4> kNotText = {"LONG", "LONG RAW", "BLOB", "BFILE"};
  for (const std::string_view type : kNotText) {
    if (dataType == type) return false;
  }
  return typeOwner.empty() && !dataType.starts_with("REF");
}

std::vector<ServerColumn> ServerTextColumns(db::OdbcConnection& server, const std::string& owner,
                                            const std::string& table) {
  std::vector<ServerColumn> columns;
  if (DialectOf(server.serverInfo()) == Dialect::Oracle) {
    const BoundStatement types = ColumnTypesQuery(Dialect::Oracle, {owner, table});
    auto rows = server.query(types.text, types.parameters);
    while (rows->next()) {
      const std::string type(rows->text(1));
      const std::string typeOwner = rows->isNull(2) ? std::string() : std::string(rows->text(2));
      if (!ServerCarriesAsText(type, typeOwner)) {
        throw core::Refusal("The column " + std::string(rows->text(0)) + " of " + table + " is of type " +
                          (typeOwner.empty() ? type : typeOwner + "." + type) +
                          ", which the server cannot join as text; join these tables without --in-server.");
      }
      columns.emplace_back(std::string(rows->text(0)), type);
    }
  }
  // The stand-in, and a table the catalogue does not list (a synonym): the names alone.
  if (columns.empty()) {
    for (std::string& name : QueryColumnNames(server, owner, table)) columns.emplace_back(std::move(name));
  }
  return columns;
}

void RefuseColumnsTheRunCannotCarry(db::OdbcConnection& server, const std::string& owner, const std::string& table,
                                    db::ValueMode mode, ValuesMadeBy madeBy) {
  if (mode == db::ValueMode::Typed) {
    TypedColumns(server, owner, table);
  } else if (madeBy == ValuesMadeBy::Server) {
    ServerTextColumns(server, owner, table);
  }
}

}  // namespace varnolt::oracle
