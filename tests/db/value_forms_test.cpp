#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "db/db_error.h"
#include "db/value_forms.h"

namespace varnolt::db {
namespace {

// Equal numbers have one form whatever a driver writes, so that a join compares them.
TEST(NumberForm, WritesEveryEqualNumberAlike) {
  const struct {
    const char* written;
    const char* form;
  } cases[] = {
      {"12", "12"},          {"-0012.5000", "-12.5"}, {".5", "0.5"},       {"-.5", "-0.5"},
      {"+3", "3"},           {"0.000", "0"},          {"-0", "0"},         {"1.5E+10", "15000000000"},
      {"1.5e-3", "0.0015"},  {"-1E2", "-100"},        {"10.", "10"},       {"123456789012345678901234567890.123456789",
                                                                             "123456789012345678901234567890.123456789"},
      {"1E-130", "0.0000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
                 "000000000000000000000000000001"},
  };
  for (const auto& c : cases) EXPECT_EQ(NumberForm(c.written), c.form) << c.written;
  for (const char* wrong : {"", "-", ".", "1.2.3", "1e", "12a", "1E+999", "one", "1 2"})
    EXPECT_THROW(NumberForm(wrong), DbError) << wrong;
}

TEST(NumberForm, GivesAnIntegerOnlyWhenItIsOneThatFits) {
  EXPECT_EQ(IntegerOfNumberForm("-9223372036854775808"), std::numeric_limits<std::int64_t>::min());
  EXPECT_EQ(IntegerOfNumberForm("42"), 42);
  EXPECT_EQ(IntegerOfNumberForm("9223372036854775808"), std::nullopt);
  EXPECT_EQ(IntegerOfNumberForm("4.5"), std::nullopt);
}

TEST(FloatForm, ReadsBackTheSameNumber) {
  for (const double value : {0.1, 0.1 + 0.2, -3.5, 1.7976931348623157e308, 4.9e-324, -0.0, 1e21,
                             std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()}) {
    const double back = ParseFloatForm(FloatForm(value));
    EXPECT_EQ(back, value) << FloatForm(value);
    EXPECT_EQ(std::signbit(back), std::signbit(value)) << FloatForm(value);
  }
  EXPECT_TRUE(std::isnan(ParseFloatForm(FloatForm(std::nan("")))));
  EXPECT_THROW(ParseFloatForm("0,5"), DbError);
}

TEST(DateTimeForm, WritesAndReadsDatesAndTimesToTheNanosecond) {
  const struct {
    DateTime value;
    const char* timestamp;
  } cases[] = {
      {{2024, 2, 29, 0, 0, 0, 0}, "2024-02-29 00:00:00"},
      {{1, 1, 1, 23, 59, 59, 1}, "0001-01-01 23:59:59.000000001"},
      {{9999, 12, 31, 3, 4, 5, 123000000}, "9999-12-31 03:04:05.123"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TimestampForm(c.value), c.timestamp);
    const DateTime back = ParseDateTimeForm(c.timestamp);
    EXPECT_EQ(TimestampForm(back), c.timestamp);
  }
  EXPECT_EQ(DateForm({2024, 2, 29}), "2024-02-29");
  EXPECT_EQ(TimestampForm(ParseDateTimeForm("2024-02-29")), "2024-02-29 00:00:00");
  for (const char* wrong : {"2024-2-29", "2024-02-29T00:00:00", "2024-02-29 00:00:00.", "2024-02-29 00:00:00.1234567890"})
    EXPECT_THROW(ParseDateTimeForm(wrong), DbError) << wrong;
}

}  // namespace
}  // namespace varnolt::db
