#include "join/field_helpers.h"

#include "core/text_case.h"

namespace varnolt::join {

db::Value NullToDefault(const db::Value& value, const std::string& defaultText) {
  return value ? value : db::Value(defaultText);
}

std::string StripTableQualifier(std::string_view name) {
  const std::size_t dot = name.find('.');
  return std::string(dot == std::string_view::npos ? name : name.substr(dot + 1));
}

bool NameListContains(const std::vector<std::string>& names, std::string_view name) {
  const std::string wanted = core::ToLower(name);
  for (const std::string& entry : names) {
    if (core::ToLower(entry) == wanted) return true;
  }
  return false;
}

}  // namespace varnolt::join
