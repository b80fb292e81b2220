#include "oracle/typed_columns.h"

#include <utility>

#include "core/refusal.h"
#include "oracle/catalogue_statements.h"
#include "oracle/dialect.h"
#include "oracle/oracle_connection.h"
#include "oracle/standin_dialect.h"

namespace varnolt::oracle {
namespace {

using db::ValueKind;

std::optional<long long> NumberOrNone(const db::Recordset& row, int column) {
  if (row.isNull(column)) return std::nullopt;
  return std::stoll(std::string(row.text(column)));
}

std::string TextOrEmpty(const db::Recordset& row, int column) {
  return row.isNull(column) ? std::string() : std::string(row.text(column));
}

[[noreturn]] void Refuse(const std::string& column, const std::string& table, const std::string& type) {
  throw core::Refusal("The column " + column + " of " + table + " is of type " + type +
                    ", which a result cannot keep typed; join these tables without --keep-types.");
}

std::vector<db::TypedColumn> OracleTypedColumns(db::OdbcConnection& server, const std::string& owner,
                                                const std::string& table) {
  const BoundStatement types = ColumnTypesQuery(Dialect::Oracle, {owner, table});
  auto rows = server.query(types.text, types.parameters);
  std::vector<db::TypedColumn> columns;
  while (rows->next()) {
    const OracleColumn column{.name = std::string(rows->text(0)),
                              .dataType = TextOrEmpty(*rows, 1),
                              .typeOwner = TextOrEmpty(*rows, 2),
                              .dataLength = NumberOrNone(*rows, 3).value_or(0),
                              .precision = NumberOrNone(*rows, 4),
                              .scale = NumberOrNone(*rows, 5),
                              .charLength = NumberOrNone(*rows, 6).value_or(0),
                              .charUsed = TextOrEmpty(*rows, 7)};
    std::optional<db::TypedColumn> carried = CarriedOracleColumn(column);
    if (!carried) Refuse(column.name, table, column.typeOwner.empty() ? column.dataType : column.typeOwner + "." + column.dataType);
    columns.push_back(std::move(*carried));
  }
  return columns;
}

std::vector<db::TypedColumn> StandInTypedColumns(db::OdbcConnection& server, const std::string& owner,
                                                 const std::string& table) {
  const BoundStatement types = ColumnTypesQuery(Dialect::StandIn, {owner, table});
  auto rows = server.query(types.text, types.parameters);
  std::vector<db::TypedColumn> columns;
  while (rows->next()) {
    const std::string name(rows->text(0));
    const std::string type(rows->text(1));
    std::optional<db::TypedColumn> carried = CarriedStandInColumn(name, type, std::string(rows->text(2)));
    if (!carried) Refuse(name, table, type);
    columns.push_back(std::move(*carried));
  }
  return columns;
}

}  // namespace

std::optional<db::TypedColumn> CarriedOracleColumn(const OracleColumn& c) {
  const auto typed = [&](std::string type, ValueKind kind) {
    return std::optional<db::TypedColumn>({c.name, std::move(type), kind});
  };
  const auto length = [](long long n) { return "(" + std::to_string(n) + ")"; };
  if (!c.typeOwner.empty()) return std::nullopt;
  const std::string& t = c.dataType;
  if (t == "NUMBER") {
    if (!c.precision) return typed(c.scale ? "NUMBER(*," + std::to_string(*c.scale) + ")" : "NUMBER", ValueKind::Number);
    return typed("NUMBER(" + std::to_string(*c.precision) + "," + std::to_string(c.scale.value_or(0)) + ")",
                 ValueKind::Number);
  }
  // FLOAT is a decimal NUMBER whose precision counts binary digits.
  if (t == "FLOAT") return typed(c.precision ? "FLOAT" + length(*c.precision) : "FLOAT", ValueKind::Number);
  if (t == "BINARY_FLOAT" || t == "BINARY_DOUBLE") return typed(t, ValueKind::Float);
  // An Oracle DATE holds a time of day to the second.
  if (t == "DATE") return typed(t, ValueKind::Timestamp);
  if (t.starts_with("TIMESTAMP") && t.find("ZONE") == std::string::npos) return typed(t, ValueKind::Timestamp);
  if (t == "VARCHAR2" || t == "CHAR") {
    const bool characters = c.charUsed == "C";
    return typed(t + "(" + std::to_string(characters ? c.charLength : c.dataLength) + (characters ? " CHAR)" : " BYTE)"),
                 ValueKind::Text);
  }
  if (t == "NVARCHAR2" || t == "NCHAR") return typed(t + length(c.charLength), ValueKind::Text);
  if (t == "RAW") return typed(t + length(c.dataLength), ValueKind::Binary);
  return std::nullopt;
}

std::vector<db::TypedColumn> TypedColumns(db::OdbcConnection& server, const std::string& owner,
                                          const std::string& table) {
  std::vector<db::TypedColumn> columns = DialectOf(server.serverInfo()) == Dialect::Oracle
                                             ? OracleTypedColumns(server, owner, table)
                                             : StandInTypedColumns(server, owner, table);
  if (columns.empty()) throw core::Refusal("The table " + table + " has no columns the catalogue knows of");
  return columns;
}

}  // namespace varnolt::oracle
