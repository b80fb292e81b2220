#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace varnolt::db {

// The exact text forms of typed values (value_kind.h). Each parser throws DbError for a
// text that is not of its kind.

// A decimal number as any driver writes it ("-0012.50", ".5", "1.5E+10") in its one form
// ("-12.5", "0.5", "15000000000").
std::string NumberForm(std::string_view text);
// The number as a 64-bit integer when it is one that fits.
std::optional<std::int64_t> IntegerOfNumberForm(std::string_view form);

std::string FloatForm(double value);
double ParseFloatForm(std::string_view form);

// A date, or a date and time to the nanosecond.
struct DateTime {
  int year = 0;
  unsigned month = 1, day = 1, hour = 0, minute = 0, second = 0;
  std::uint32_t nanoseconds = 0;
};
std::string DateForm(const DateTime& value);
std::string TimestampForm(const DateTime& value);
// Reads either form; a date alone is at midnight.
DateTime ParseDateTimeForm(std::string_view form);

}  // namespace varnolt::db
