#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace varnolt::db {

// The exact text forms of typed values (value_kind.h), and the texts a run without types
// gives for a column of a server type, one per type whatever the driver writes. Each
// parser throws DbError for a text that is not of its kind.

// A decimal number as any driver writes it ("-0012.50", ".5", "1.5E+10") in its one form
// ("-12.5", "0.5", "15000000000").
std::string NumberForm(std::string_view text);
// The number as a 64-bit integer when it is one that fits.
std::optional<std::int64_t> IntegerOfNumberForm(std::string_view form);

// A number's text as a driver writes it (".5", "1.5E-3", "1.50") written plain ("0.5",
// "0.0015", "1.50"): the digits after the point stay as the driver gave them, so that a
// column's scale shows. A text that is no number is given as it is.
std::string NumberText(std::string_view driverText);

std::string FloatForm(double value);
double ParseFloatForm(std::string_view form);
// A floating-point value of 8 or 4 bytes as the server's own text: the shortest digits
// that read back the same value, plain from 1e-4 to below 1e+15 (1e+6 for 4 bytes), else
// as "1.5e-05"; "Infinity", "-Infinity", "NaN", "-0".
std::string DoubleText(double value);
std::string RealText(float value);

// A date, or a date and time to the nanosecond. A year before year 1 is written with a
// '-' before its four digits ("-4712-01-01").
struct DateTime {
  int year = 0;
  unsigned month = 1, day = 1, hour = 0, minute = 0, second = 0;
  std::uint32_t nanoseconds = 0;
};
std::string DateForm(const DateTime& value);
std::string TimestampForm(const DateTime& value);
// Reads either form; a date alone is at midnight. A field out of its range (month 13,
// February 30 of a year that is not leap, hour 24, second 60) makes it no date.
DateTime ParseDateTimeForm(std::string_view form);

// A driver's text of a date and time ("2024-01-02 10:00:00.500000") without the trailing
// zeros of its fraction, nor a bare point ("2024-01-02 10:00:00.5"); a text of another
// shape is given as it is.
std::string TimestampText(std::string_view driverText);

}  // namespace varnolt::db
