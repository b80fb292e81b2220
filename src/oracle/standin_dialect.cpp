#include "oracle/standin_dialect.h"

#include <array>
#include <string_view>
#include <utility>

namespace varnolt::oracle {

BoundStatement StandInColumnTypesQuery(const SchemaTable& table) {
  BoundStatement statement;
  statement.text =
      "SELECT a.attname, format_type(a.atttypid, a.atttypmod), t.typname FROM pg_attribute a"
      " JOIN pg_class c ON c.oid = a.attrelid JOIN pg_namespace n ON n.oid = c.relnamespace"
      " JOIN pg_type t ON t.oid = a.atttypid WHERE " +
      OwnerIs("n.nspname", table.owner, "current_schema()", statement.parameters) +
      " AND c.relname = ? AND a.attnum > 0 AND NOT a.attisdropped ORDER BY a.attnum";
  statement.parameters.emplace_back(table.table);
  return statement;
}

std::optional<db::TypedColumn> CarriedStandInColumn(const std::string& name, const std::string& formattedType,
                                                    const std::string& baseType) {
  static constexpr std::array<std::pair<std::string_view, db::ValueKind>, 12> kCarried = {{
      {"int2", db::ValueKind::Number}, {"int4", db::ValueKind::Number}, {"int8", db::ValueKind::Number},
      {"numeric", db::ValueKind::Number}, {"float4", db::ValueKind::Float}, {"float8", db::ValueKind::Float},
      {"date", db::ValueKind::Date}, {"timestamp", db::ValueKind::Timestamp}, {"varchar", db::ValueKind::Text},
      {"bpchar", db::ValueKind::Text}, {"text", db::ValueKind::Text}, {"bytea", db::ValueKind::Binary},
  }};
  for (const auto& [base, kind] : kCarried) {
    if (base == baseType) return db::TypedColumn{name, formattedType, kind};
  }
  return std::nullopt;
}

}  // namespace varnolt::oracle
