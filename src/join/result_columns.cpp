#include "join/result_columns.h"

#include <unordered_set>

#include "core/text_case.h"
#include "join/field_helpers.h"

namespace varnolt::join {

std::vector<std::string> ResultColumnNames(const std::vector<std::string>& joinColumns,
                                           const std::function<std::string()>& suffix) {
  std::vector<std::string> names;
  names.reserve(joinColumns.size());
  // The names so far, lower-cased: a name suffixed again and again is tested each time,
  // so each test must not read every name stored.
  std::unordered_set<std::string> taken;
  for (const std::string& column : joinColumns) {
    std::string base = StripTableQualifier(column);
    if (taken.count(core::ToLower(base))) {
      // Once suffixed, the name may still be taken (X beside X1 with the suffix 1).
      const std::string added = suffix();
      base += added;
      while (!added.empty() && taken.count(core::ToLower(base))) base += added;
    }
    taken.insert(core::ToLower(base));
    names.push_back(std::move(base));
  }
  return names;
}

}  // namespace varnolt::join
