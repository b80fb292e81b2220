#include "oracle/column_types.h"

#include <array>
#include <string_view>

#include "db/db_error.h"
#include "oracle/catalogue_statements.h"
#include "oracle/dialect.h"

namespace varnolt::oracle {

bool ServerCarriesAsText(const std::string& dataType, const std::string& typeOwner) {
  static constexpr std::array<std::string_view, 4> kNotText = {"LONG", "LONG RAW", "BLOB", "BFILE"};
  for (const std::string_view type : kNotText) {
    if (dataType == type) return false;
  }
  return typeOwner.empty() && !dataType.starts_with("REF");
}

void RefuseColumnsTheServerCannotCarry(db::OdbcConnection& server, const std::string& owner,
                                       const std::string& table) {
  if (DialectOf(server.serverInfo()) != Dialect::Oracle) return;
  const BoundStatement types = ColumnTypesQuery(Dialect::Oracle, {owner, table});
  auto columns = server.query(types.text, types.parameters);
  while (columns->next()) {
    const std::string type(columns->text(1));
    const std::string owner = columns->isNull(2) ? std::string() : std::string(columns->text(2));
    if (!ServerCarriesAsText(type, owner)) {
      throw db::DbError("The column " + std::string(columns->text(0)) + " of " + table + " is of type " +
                        (owner.empty() ? type : owner + "." + type) +
                        ", which the server cannot join as text; join these tables without --in-server.");
    }
  }
}

}  // namespace varnolt::oracle
