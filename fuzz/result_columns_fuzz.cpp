#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <string>
#include <vector>

#include "check.h"
#include "join/field_helpers.h"
#include "join/result_columns.h"

// Any column names and suffix: one result name per column, each the name without its
// qualifier, with the suffix added or not; the first name never has it.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  const std::string suffix = input.ConsumeRandomLengthString(8);
  std::vector<std::string> columns;
  while (input.remaining_bytes() > 0) columns.push_back(input.ConsumeRandomLengthString(32));

  const std::vector<std::string> names = varnolt::join::ResultColumnNames(columns, [&] { return suffix; });

  FUZZ_CHECK(names.size() == columns.size());
  for (std::size_t i = 0; i < names.size(); ++i) {
    const std::string base = varnolt::join::StripTableQualifier(columns[i]);
    FUZZ_CHECK(names[i] == base || (i > 0 && names[i] == base + suffix));
  }
  return 0;
}
