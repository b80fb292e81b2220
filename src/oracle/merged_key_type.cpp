#include "oracle/merged_key_type.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <string_view>

#include "core/text_case.h"

namespace varnolt::oracle {
namespace {

using db::ValueKind;

std::string Trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

std::optional<long long> Integer(std::string_view text) {
  long long value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// A type's name in lower case without its parentheses, and what they hold:
// "timestamp(3) without time zone" is "timestamp without time zone" with {"3"}.
struct TypeName {
  std::string name;
  std::vector<std::string> arguments;
};

TypeName Parsed(const std::string& type) {
  const std::string lower = core::ToLower(type);
  const auto open = lower.find('(');
  const auto close = lower.find(')', open);
  if (open == std::string::npos || close == std::string::npos) return {Trimmed(lower), {}};
  TypeName parsed{Trimmed(lower.substr(0, open) + lower.substr(close + 1)), {}};
  const std::string inside = lower.substr(open + 1, close - open - 1);
  for (std::size_t from = 0; from <= inside.size();) {
    const std::size_t comma = std::min(inside.find(',', from), inside.size());
    parsed.arguments.push_back(Trimmed(std::string_view(inside).substr(from, comma - from)));
    from = comma + 1;
  }
  return parsed;
}

// How many digits a number type holds before its point and after it; none for a type
// without a bound (Oracle's NUMBER and FLOAT, the stand-in's numeric).
struct Digits {
  long long whole = 0;
  long long scale = 0;
};

std::optional<Digits> DigitsOf(const TypeName& type) {
  static constexpr std::pair<std::string_view, long long> kIntegers[] = {{"smallint", 5}, {"integer", 10}, {"bigint", 19}};
  for (const auto& [name, digits] : kIntegers)
    if (type.name == name) return Digits{digits, 0};
  if ((type.name != "number" && type.name != "numeric") || type.arguments.size() != 2) return std::nullopt;
  // NUMBER(*,s) has Oracle's greatest precision.
  const std::optional<long long> precision = type.arguments[0] == "*" ? 38 : Integer(type.arguments[0]);
  const std::optional<long long> scale = Integer(type.arguments[1]);
  if (!precision || !scale) return std::nullopt;
  return Digits{*precision - *scale, *scale};
}

std::string WiderNumber(Dialect dialect, const db::TypedColumn& a, const db::TypedColumn& b) {
  const bool oracle = dialect == Dialect::Oracle;
  const std::string unconstrained = oracle ? "NUMBER" : "numeric";
  const std::optional<Digits> x = DigitsOf(Parsed(a.type)), y = DigitsOf(Parsed(b.type));
  if (!x || !y) return unconstrained;
  if (x->whole >= y->whole && x->scale >= y->scale) return a.type;
  if (y->whole >= x->whole && y->scale >= x->scale) return b.type;
  const long long scale = std::max(x->scale, y->scale);
  const long long precision = std::max(x->whole, y->whole) + scale;
  if (precision > (oracle ? 38 : 1000)) return unconstrained;
  return (oracle ? "NUMBER(" : "numeric(") + std::to_string(precision) + "," + std::to_string(scale) + ")";
}

// The digits of a timestamp's fraction; an Oracle DATE has none.
std::optional<long long> FractionDigits(const TypeName& type) {
  if (type.name == "date") return 0;
  if (type.name != "timestamp" && type.name != "timestamp without time zone") return std::nullopt;
  return type.arguments.empty() ? 6 : Integer(type.arguments[0]);
}

// A text type; its length none where it has no bound (the stand-in's text).
struct TextType {
  std::optional<long long> length;
  bool bytes = false;  // the length counts bytes (VARCHAR2(n BYTE))
  bool national = false;
  bool padded = false;

  bool operator==(const TextType&) const = default;
};

std::optional<TextType> TextTypeOf(const TypeName& type) {
  std::optional<long long> length;
  bool bytes = false;
  if (!type.arguments.empty()) {
    const std::string& argument = type.arguments[0];
    length = Integer(argument.substr(0, argument.find(' ')));
    bytes = argument.ends_with(" byte");
  }
  if (type.name == "varchar2" || type.name == "character varying" || type.name == "text")
    return TextType{length, bytes, false, false};
  if (type.name == "char" || type.name == "character") return TextType{length, bytes, false, true};
  if (type.name == "nvarchar2") return TextType{length, false, true, false};
  if (type.name == "nchar") return TextType{length, false, true, true};
  return std::nullopt;
}

TextType Wider(const TextType& a, const TextType& b) {
  TextType wider;
  if (a.length && b.length) wider.length = std::max(*a.length, *b.length);
  // A length in bytes holds no more characters than it counts.
  wider.bytes = a.bytes && b.bytes;
  wider.national = a.national || b.national;
  // A CHAR value put in a longer CHAR column would gain blanks.
  wider.padded = a.padded && b.padded && a.length == b.length;
  return wider;
}

std::string Spelt(Dialect dialect, const TextType& text) {
  if (dialect == Dialect::Oracle) {
    // Every Oracle text has a length; none is known only of a type not taken apart.
    const std::string length = std::to_string(text.length.value_or(4000));
    if (text.national) return (text.padded ? "NCHAR(" : "NVARCHAR2(") + length + ")";
    return (text.padded ? "CHAR(" : "VARCHAR2(") + length + (text.bytes ? " BYTE)" : " CHAR)");
  }
  if (!text.length) return "text";
  return (text.padded ? "character(" : "character varying(") + std::to_string(*text.length) + ")";
}

// The most characters of a value's text form (db/value_forms.h, oracle/server_text_form.h),
// all of them single bytes; none where no bound is known.
std::optional<long long> TextFormWidth(Dialect dialect, const db::TypedColumn& column) {
  const TypeName type = Parsed(column.type);
  switch (column.kind) {
    case ValueKind::Number:
      if (const std::optional<Digits> digits = DigitsOf(type))
        return 1 + std::max(digits->whole, 1LL) + (digits->scale > 0 ? digits->scale + 1 : 0);
      // Oracle's TM9 writes at most 64 characters, and a number below 1 gains its leading zero.
      if (dialect == Dialect::Oracle) return 65;
      return std::nullopt;
    case ValueKind::Float: return 24;         // -2.2250738585072014e-308
    case ValueKind::Date: return 13;          // 0044-03-15 BC
    case ValueKind::Timestamp: return 30;     // -4712-01-01 00:00:00.123456789
    case ValueKind::Binary:
      if (type.name == "raw" && !type.arguments.empty())
        if (const std::optional<long long> bytes = Integer(type.arguments[0])) return 2 * *bytes;
      return std::nullopt;
    case ValueKind::Text: break;
  }
  return std::nullopt;
}

// The key as a text type: its own, or a varying text that holds its text form.
TextType AsText(Dialect dialect, const db::TypedColumn& column) {
  if (column.kind == ValueKind::Text) return TextTypeOf(Parsed(column.type)).value_or(TextType{});
  return {.length = TextFormWidth(dialect, column), .bytes = true, .national = false, .padded = false};
}

// The wider of two types of one kind; none where no type of that kind holds both.
std::optional<std::string> WiderOfOneKind(Dialect dialect, const db::TypedColumn& a, const db::TypedColumn& b) {
  const TypeName x = Parsed(a.type), y = Parsed(b.type);
  switch (a.kind) {
    case ValueKind::Number: return WiderNumber(dialect, a, b);
    case ValueKind::Float:
      for (const db::TypedColumn* column : {&a, &b})
        if (const std::string name = Parsed(column->type).name; name == "binary_double" || name == "double precision")
          return column->type;
      return std::nullopt;
    case ValueKind::Timestamp: {
      const std::optional<long long> fa = FractionDigits(x), fb = FractionDigits(y);
      if (!fa || !fb) return std::nullopt;
      return *fa >= *fb ? a.type : b.type;
    }
    case ValueKind::Text: {
      const std::optional<TextType> ta = TextTypeOf(x), tb = TextTypeOf(y);
      if (!ta || !tb) return std::nullopt;
      const TextType wider = Wider(*ta, *tb);
      if (wider == *ta) return a.type;
      if (wider == *tb) return b.type;
      return Spelt(dialect, wider);
    }
    case ValueKind::Binary:
      if (x.name == "raw" && y.name == "raw" && !x.arguments.empty() && !y.arguments.empty()) {
        const std::optional<long long> la = Integer(x.arguments[0]), lb = Integer(y.arguments[0]);
        if (la && lb) return *la >= *lb ? a.type : b.type;
      }
      return std::nullopt;
    case ValueKind::Date: return std::nullopt;
  }
  return std::nullopt;
}

plan::MergedKey::Entry EntryOf(const db::TypedColumn& key, const plan::MergedKey& merged) {
  if (key.kind != merged.kind) return plan::MergedKey::Entry::TextConverted;
  return key.type == merged.type ? plan::MergedKey::Entry::AsItIs : plan::MergedKey::Entry::Converted;
}

}  // namespace

plan::MergedKey MergedKeyType(Dialect dialect, const db::TypedColumn& a, const db::TypedColumn& b) {
  std::optional<std::string> type;
  if (a.kind == b.kind) type = a.type == b.type ? a.type : WiderOfOneKind(dialect, a, b);
  plan::MergedKey merged;
  if (type) {
    merged.type = *type;
    merged.kind = a.kind;
  } else {
    merged.type = Spelt(dialect, Wider(AsText(dialect, a), AsText(dialect, b)));
    merged.kind = ValueKind::Text;
  }
  merged.a = EntryOf(a, merged);
  merged.b = EntryOf(b, merged);
  return merged;
}

}  // namespace varnolt::oracle
