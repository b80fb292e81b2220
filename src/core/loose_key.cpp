#include "core/loose_key.h"

#include <algorithm>

#include "core/text_case.h"

namespace varnolt::core {

std::string LooseKey(std::string_view key, const KeyMatching& matching) {
  if (matching.trimKeys) {
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!key.empty() && blank(key.front())) key.remove_prefix(1);
    while (!key.empty() && blank(key.back())) key.remove_suffix(1);
  }
  if (matching.ignoreLeadingZeros && !key.empty()) {
    const std::size_t digits = key.find_first_not_of('0');
    key = digits == std::string_view::npos ? std::string_view("0") : key.substr(digits);
  }
  if (!matching.ignoreCase) return std::string(key);
  // Most keys are ASCII, whose letters need no locale.
  if (std::all_of(key.begin(), key.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
    std::string upper(key);
    for (char& c : upper)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - ('a' - 'A'));
    return upper;
  }
  return ToUpper(key);
}

int LooseKeyFlags(const KeyMatching& matching) {
  return (matching.ignoreCase ? 1 : 0) | (matching.trimKeys ? 2 : 0) | (matching.ignoreLeadingZeros ? 4 : 0);
}

KeyMatching LooseKeyMatching(int flags) {
  return {.ignoreCase = (flags & 1) != 0, .trimKeys = (flags & 2) != 0, .ignoreLeadingZeros = (flags & 4) != 0};
}

}  // namespace varnolt::core
