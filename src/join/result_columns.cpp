#include "join/result_columns.h"

#include "join/field_helpers.h"

namespace varnolt::join {

std::vector<std::string> ResultColumnNames(const std::vector<std::string>& joinColumns,
                                           const std::function<std::string()>& suffix) {
  std::vector<std::string> names;
  names.reserve(joinColumns.size());
  for (const std::string& column : joinColumns) {
    std::string base = StripTableQualifier(column);
    if (NameListContains(names, base)) base += suffix();
    names.push_back(std::move(base));
  }
  return names;
}

}  // namespace varnolt::join
