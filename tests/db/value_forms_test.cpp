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
      {"1E40", "10000000000000000000000000000000000000000"},
      {"0.1234567890123456789012345678901234567890", "0.123456789012345678901234567890123456789"},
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
      {{-4712, 1, 1, 0, 0, 0, 0}, "-4712-01-01 00:00:00"},
      {{-44, 3, 15, 12, 0, 0, 0}, "-0044-03-15 12:00:00"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TimestampForm(c.value), c.timestamp);
    const DateTime back = ParseDateTimeForm(c.timestamp);
    EXPECT_EQ(TimestampForm(back), c.timestamp);
  }
  EXPECT_EQ(DateForm({2024, 2, 29}), "2024-02-29");
  EXPECT_EQ(DateForm({-4712, 1, 1}), "-4712-01-01");
  EXPECT_EQ(ParseDateTimeForm("-4712-01-01").year, -4712);
  EXPECT_EQ(TimestampForm(ParseDateTimeForm("2024-02-29")), "2024-02-29 00:00:00");
  // February 29 of leap years only: Gregorian from 1583, Julian before, either numbering before year 1.
  for (const char* right : {"2000-02-29", "1600-02-29 12:00:00", "1500-02-29", "0004-02-29", "-4712-02-29",
                            "-0045-02-29", "2023-12-31 23:59:59.999999999", "2023-04-30", "0001-01-01 00:00:00"})
    EXPECT_EQ(TimestampForm(ParseDateTimeForm(right)).substr(0, 10), std::string_view(right).substr(0, 10)) << right;
  for (const char* wrong : {"2024-2-29", "2024-02-29T00:00:00", "2024-02-29 00:00:00.", "2024-02-29 00:00:00.1234567890",
                           "-0000-01-01", "--4712-01-01", "-44-03-15",
                           "2024-00-10", "2024-13-01", "2024-01-00", "2024-01-32", "2024-04-31", "2023-02-29",
                           "1900-02-29", "2100-02-29 00:00:00", "2024-02-30", "-4711-02-29", "2024-01-01 24:00:00",
                           "2024-01-01 99:00:00", "2024-01-01 00:60:00", "2024-01-01 00:00:60", "2024-01-01 00:00:99.5"})
    EXPECT_THROW(ParseDateTimeForm(wrong), DbError) << wrong;
}

// A run without types gives one text per server type whatever the driver writes: the
// stand-in's driver writes these as the left column, and they must stay so.
TEST(DriverTexts, WriteEachTypeAsTheServerDoes) {
  const struct {
    const char* written;
    const char* text;
  } numbers[] = {
      {"1.50", "1.50"},   {".5", "0.5"},         {"-.5", "-0.5"},     {"+7", "7"},       {"007.10", "7.10"},
      {"-0.00", "0.00"},  {"1.5E-3", "0.0015"},  {"1.50E+1", "15.0"}, {"-12", "-12"},    {"NaN", "NaN"},
      {"Infinity", "Infinity"},
      {"1E+40", "10000000000000000000000000000000000000000"},
      {"1E-130", "0.0000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
                 "000000000000000000000000000001"},
  };
  for (const auto& c : numbers) EXPECT_EQ(NumberText(c.written), c.text) << c.written;

  const double infinity = std::numeric_limits<double>::infinity();
  const struct {
    double value;
    const char* text;
  } doubles[] = {
      {0.5, "0.5"},        {-0.0, "-0"},          {0.0, "0"},           {0.1 + 0.2, "0.30000000000000004"},
      {1e-4, "0.0001"},    {1e-5, "1e-05"},       {1.5e-5, "1.5e-05"},  {123456789012345.0, "123456789012345"},
      {1e15, "1e+15"},     {1e40, "1e+40"},       {1e100, "1e+100"},    {-2.5e-300, "-2.5e-300"},
      {infinity, "Infinity"}, {-infinity, "-Infinity"}, {std::nan(""), "NaN"},
  };
  for (const auto& c : doubles) EXPECT_EQ(DoubleText(c.value), c.text) << c.text;
  const struct {
    float value;
    const char* text;
  } reals[] = {{0.1f, "0.1"}, {1.5f, "1.5"}, {123456.0f, "123456"}, {1e6f, "1e+06"}, {3.4028235e38f, "3.4028235e+38"},
               {1e-5f, "1e-05"}};
  for (const auto& c : reals) EXPECT_EQ(RealText(c.value), c.text) << c.text;

  const struct {
    const char* written;
    const char* text;
  } times[] = {
      {"2024-01-02 00:00:00", "2024-01-02 00:00:00"},       {"2024-01-02 10:20:30.500000", "2024-01-02 10:20:30.5"},
      {"2024-01-02 10:20:30.000", "2024-01-02 10:20:30"},   {"2024-01-02 10:20:30.", "2024-01-02 10:20:30"},
      {"2024-01-02 10:20:30.123456", "2024-01-02 10:20:30.123456"},
      {"2024-01-02 10:20:30 BC", "2024-01-02 10:20:30 BC"}, {"2024-01-02 10:20:30+01", "2024-01-02 10:20:30+01"},
      {"2024-01-02", "2024-01-02"},                         {"2024-01-02 10:20:30.50x", "2024-01-02 10:20:30.50x"},
  };
  for (const auto& c : times) EXPECT_EQ(TimestampText(c.written), c.text) << c.written;
}

}  // namespace
}  // namespace varnolt::db
