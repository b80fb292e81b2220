#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "check.h"
#include "core/text_case.h"
#include "join/field_helpers.h"
#include "join/result_columns.h"

// Any column names and suffix: one result name per column, each the name without its
// qualifier followed by the suffix no, one or more times, the first name never; with a
// suffix no two names alike, ignoring case.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  const std::string suffix = input.ConsumeRandomLengthString(8);
  std::vector<std::string> columns;
  while (input.remaining_bytes() > 0) columns.push_back(input.ConsumeRandomLengthString(32));

  const std::vector<std::string> names = varnolt::join::ResultColumnNames(columns, [&] { return suffix; });

  FUZZ_CHECK(names.size() == columns.size());
  std::unordered_set<std::string> earlier;  // lower-cased
  for (std::size_t i = 0; i < names.size(); ++i) {
    const std::string base = varnolt::join::StripTableQualifier(columns[i]);
    std::string_view added(names[i]);
    FUZZ_CHECK(added.substr(0, base.size()) == base);
    added.remove_prefix(base.size());
    FUZZ_CHECK(i > 0 || added.empty());
    FUZZ_CHECK(suffix.empty() ? added.empty() : added.size() % suffix.size() == 0);
    for (; !added.empty(); added.remove_prefix(suffix.size())) FUZZ_CHECK(added.substr(0, suffix.size()) == suffix);
    FUZZ_CHECK(earlier.insert(varnolt::core::ToLower(names[i])).second || suffix.empty());
  }
  return 0;
}
