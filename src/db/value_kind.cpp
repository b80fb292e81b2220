#include "db/value_kind.h"

#include <utility>

namespace varnolt::db {
namespace {

constexpr std::pair<ValueKind, std::string_view> kKindNames[] = {
    {ValueKind::Text, "Text"}, {ValueKind::Number, "Number"},       {ValueKind::Float, "Float"},
    {ValueKind::Date, "Date"}, {ValueKind::Timestamp, "Timestamp"}, {ValueKind::Binary, "Binary"}};

}  // namespace

std::optional<ValueKind> KindOfColumn(const std::vector<TypedColumn>& columns, const std::string& name) {
  for (const TypedColumn& column : columns) {
    if (column.name == name) return column.kind;
  }
  return std::nullopt;
}

std::string_view KindName(ValueKind kind) {
  for (const auto& [k, name] : kKindNames) {
    if (k == kind) return name;
  }
  return "Text";
}

std::optional<ValueKind> KindNamed(std::string_view name) {
  for (const auto& [kind, n] : kKindNames) {
    if (n == name) return kind;
  }
  return std::nullopt;
}

}  // namespace varnolt::db
