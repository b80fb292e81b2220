/*
 * Two small helpers: replacing a database null with a default text, and dropping a name's leading
 * table qualifier.
 */
#include "join/field_helpers.h"

namespace varnolt::join {

db::Value NullToDefault(const db::Value& value, const std::string& defaultText) {
  return value ? value : db::Value(defaultText);
}

std::string StripTableQualifier(std::string_view name) {
  const std::size_t dot = name.find('.');
  return std::string(dot == std::string_view::npos ? name : name.substr(dot + 1));
}

}  // namespace varnolt::join
