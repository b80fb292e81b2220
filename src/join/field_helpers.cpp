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

bool ListContains(const core::ListBox& list, std::string_view name) {
  const std::string wanted = core::ToLower(name);
  bool found = false;
  for (int i = 0; i < list.count(); ++i) {
    if (core::ToLower(list.text(i)) == wanted) found = true;
  }
  return found;
}

void RemoveListEntries(core::ListBox& list, std::string_view name) {
  for (int i = list.count() - 1; i >= 0; --i) {
    if (list.text(i) == name) list.removeItem(i);
  }
}

}  // namespace varnolt::join
