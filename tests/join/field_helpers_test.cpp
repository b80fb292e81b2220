/*
 * Checks two field helpers against tables of cases: NullToDefault swaps in the default only for a
 * database null, and StripTableQualifier drops the text up to the first dot.
 */
#include <gtest/gtest.h>

#include <vector>

#include "join/field_helpers.h"

namespace varnolt::join {
namespace {

TEST(NullToDefault, GivesTheDefaultOnlyForTheDatabaseNull) {
  struct Case {
    db::Value value;
    std::string defaultText;
    db::Value expected;
  };
  // The text "NULL" and an empty string are values, not nulls, so they pass through unchanged.
  const std::vector<Case> cases = {
      {std::nullopt, "NULL", "NULL"},
      {std::nullopt, "", ""},
      {"", "NULL", ""},
      {" ", "NULL", " "},
      {"NULL", "", "NULL"},
      {"7", "NULL", "7"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NullToDefault(c.value, c.defaultText), c.expected) << c.value.value_or("<null>");
  }
}

TEST(StripTableQualifier, KeepsWhatFollowsTheFirstDot) {
  // Only the first dot counts: "a.b.c" gives "b.c", and ".." gives ".".
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"Table1.DEPTNO", "DEPTNO"}, {"DEPTNO", "DEPTNO"}, {"a.b.c", "b.c"}, {"Table1.", ""},
      {".DEPTNO", "DEPTNO"},       {"", ""},            {"..", "."},       {"Grüße.Straße", "Straße"},
  };
  for (const auto& [name, expected] : cases) EXPECT_EQ(StripTableQualifier(name), expected) << name;
}

}  // namespace
}  // namespace varnolt::join
