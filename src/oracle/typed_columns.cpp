#include "oracle/typed_columns.h"

#include <utility>

#include "oracle/table_columns.h"

namespace varnolt::oracle {
using db::ValueKind;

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
  const std::vector<TableColumn> columns = ReadTableColumns(server, owner, table);
  RefuseColumnsTheRunCannotCarry(columns, table, db::ValueMode::Typed, TableUse::StagingRun);
  return TypedColumnsOf(columns);
}

}  // namespace varnolt::oracle
