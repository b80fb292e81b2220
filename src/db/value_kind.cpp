#include "db/value_kind.h"

#include <utility>

#include "core/key_pairs.h"
#include "core/refusal.h"

namespace varnolt::db {
namespace {

constexpr std::pair<ValueKind, std::string_view> kKindNames[] = {
    {ValueKind::Text, "Text"}, {ValueKind::Number, "Number"},       {ValueKind::Float, "Float"},
    {ValueKind::Date, "Date"}, {ValueKind::Timestamp, "Timestamp"}, {ValueKind::Binary, "Binary"}};

}  // namespace

std::vector<ValueKind> KindsOf(const std::vector<TypedColumn>& columns) {
  std::vector<ValueKind> kinds;
  for (const TypedColumn& column : columns) kinds.push_back(column.kind);
  return kinds;
}

namespace {

// Each key pair's two kinds.
std::vector<std::pair<ValueKind, ValueKind>> PairKinds(const std::vector<TypedColumn>& columnsA,
                                                       const std::vector<std::string>& fieldsA,
                                                       const std::vector<TypedColumn>& columnsB,
                                                       const std::vector<std::string>& fieldsB) {
  const auto kindOf = [](const std::vector<TypedColumn>& columns, const std::string& field) {
    for (const TypedColumn& column : columns) {
      if (column.name == field) return column.kind;
    }
    throw core::Refusal("No type is known for the field " + field);
  };
  core::CheckKeyPairs(fieldsA.size(), fieldsB.size());
  std::vector<std::pair<ValueKind, ValueKind>> kinds;
  for (std::size_t i = 0; i < fieldsA.size(); ++i) kinds.emplace_back(kindOf(columnsA, fieldsA[i]), kindOf(columnsB, fieldsB[i]));
  return kinds;
}

}  // namespace

std::vector<bool> SameKindPairs(const std::vector<TypedColumn>& columnsA, const std::vector<std::string>& fieldsA,
                                const std::vector<TypedColumn>& columnsB, const std::vector<std::string>& fieldsB) {
  std::vector<bool> same;
  for (const auto& [a, b] : PairKinds(columnsA, fieldsA, columnsB, fieldsB)) same.push_back(a == b);
  return same;
}

std::vector<bool> TextKeyPairs(const std::vector<TypedColumn>& columnsA, const std::vector<std::string>& fieldsA,
                               const std::vector<TypedColumn>& columnsB, const std::vector<std::string>& fieldsB) {
  std::vector<bool> text;
  for (const auto& [a, b] : PairKinds(columnsA, fieldsA, columnsB, fieldsB))
    text.push_back(a != b || a == ValueKind::Text);
  return text;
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
