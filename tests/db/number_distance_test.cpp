#include <gtest/gtest.h>

#include "db/db_error.h"
#include "db/number_distance.h"

namespace varnolt::db {
namespace {

// Exact where binary floating point is not: 1.3 - 1.0 is 0.3 and lies within 0.3.
TEST(NumberDistance, IsExactInEveryForm) {
  const struct {
    const char* x;
    const char* y;
    const char* distance;
  } cases[] = {
      {"1.3", "1.0", "0.3"},    {"1.0", "1.3", "0.3"},      {"1.50", "1.5", "0"},
      {"-2.5", "0.25", "2.75"}, {".1", "0.2", "0.1"},       {"1E+20", "1", "99999999999999999999"},
      {"0.000000000000000000000000000000000000001", "0", "0.000000000000000000000000000000000000001"},
      {"-7", "-7.000", "0"},
  };
  for (const auto& c : cases) EXPECT_EQ(NumberDistance(c.x, c.y), c.distance) << c.x << " - " << c.y;
  EXPECT_THROW(NumberDistance("1", "one"), DbError);
}

TEST(NumbersWithin, HoldsUpToTheToleranceAndNoFurther) {
  const struct {
    const char* x;
    const char* y;
    const char* tolerance;
    bool relative;
    bool within;
  } cases[] = {
      {"1.3", "1.0", "0.3", false, true},          {"1.3", "1.0", "0.29999999999999999999", false, false},
      {"10", "10.25", "0.25", false, true},        {"10", "10.25", "0.24", false, false},
      {"5", "5", "0", false, true},                {"-1", "1", "2", false, true},
      // A fraction of the larger magnitude: 0.1 of 3.3 is 0.33.
      {"3.3", "2.9", "0.1", true, false},          {"3.3", "2.97", "0.1", true, true},
      {"-3.3", "-2.97", "0.1", true, true},        {"0", "0", "0.5", true, true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(NumbersWithin(c.x, c.y, c.tolerance, c.relative), c.within)
        << c.x << " and " << c.y << " within " << c.tolerance << (c.relative ? " relative" : "");
}

TEST(NumberLess, OrdersByValueNotByText) {
  EXPECT_TRUE(NumberLess("9", "10"));
  EXPECT_FALSE(NumberLess("10", "9"));
  EXPECT_TRUE(NumberLess("-10", "-9"));
  EXPECT_FALSE(NumberLess("1.50", "1.5"));
  EXPECT_TRUE(NumberLess("0.3", "0.30000000000000004"));
}

}  // namespace
}  // namespace varnolt::db
