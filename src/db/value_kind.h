#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace varnolt::db {

// How a value is fetched, stored and sent when a result keeps its columns' types. Every
// kind travels as a db::Value in one exact text form of its own (value_forms.h), so that
// two equal values always have the same form:
//   Text       the text as UTF-8
//   Number     a decimal number: an optional '-', digits, and a fraction without trailing zeros
//   Float      a binary floating-point number in the shortest form that reads back the same
//   Date       YYYY-MM-DD
//   Timestamp  YYYY-MM-DD HH:MM:SS, then a fraction of a second without trailing zeros
//   Binary     the bytes themselves
enum class ValueKind { Text, Number, Float, Date, Timestamp, Binary };

// A column that keeps its type: its name, its type as its server spells it in CREATE
// TABLE ("NUMBER(7,2)", "numeric(7,2)"), and the kind its values travel as.
struct TypedColumn {
  std::string name;
  std::string type;
  ValueKind kind = ValueKind::Text;

  bool operator==(const TypedColumn&) const = default;
};

// The columns' kinds, in column order.
std::vector<ValueKind> KindsOf(const std::vector<TypedColumn>& columns);

// For each pair of key fields (the n-th of fieldsA with the n-th of fieldsB), whether
// both hold values of one kind, which then compare as such; a pair of two kinds compares
// text forms. Throws core::Refusal for a field that is not among its table's columns.
std::vector<bool> SameKindPairs(const std::vector<TypedColumn>& columnsA, const std::vector<std::string>& fieldsA,
                                const std::vector<TypedColumn>& columnsB, const std::vector<std::string>& fieldsB);

// For each key pair, whether it compares as text: its kinds differ (its text forms
// compare) or both are text. Only such a pair can match loosely (core::KeyMatching).
std::vector<bool> TextKeyPairs(const std::vector<TypedColumn>& columnsA, const std::vector<std::string>& fieldsA,
                               const std::vector<TypedColumn>& columnsB, const std::vector<std::string>& fieldsB);

// The kind's name as it is stored ("Number"), and the kind of a stored name.
std::string_view KindName(ValueKind kind);
std::optional<ValueKind> KindNamed(std::string_view name);

}  // namespace varnolt::db
