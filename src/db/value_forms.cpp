#include "db/value_forms.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "db/db_error.h"

namespace varnolt::db {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

[[noreturn]] void NotA(const char* kind, std::string_view text) {
  throw DbError("'" + std::string(text) + "' is not " + kind);
}

// Oracle's numbers reach 1E+125 and 1E-130; a longer exponent is not a server's number.
constexpr int kWidestExponent = 400;

// A decimal number as written with an optional sign, a point and an exponent, laid out
// plain: no exponent, no '+', no leading zeros, at least one digit before the point. The
// digits after the point stay as written unless trailing zeros are to go; a zero has no
// sign. Null for a text that is not a number.
std::optional<std::string> PlainDecimal(std::string_view text, bool keepTrailingZeros) {
  std::size_t at = 0;
  bool negative = false;
  if (at < text.size() && (text[at] == '-' || text[at] == '+')) negative = text[at++] == '-';
  std::string digits;  // every digit, the point left out
  int pointAt = -1;    // digits before the point
  for (; at < text.size() && (IsDigit(text[at]) || text[at] == '.'); ++at) {
    if (text[at] == '.') {
      if (pointAt >= 0) return std::nullopt;
      pointAt = static_cast<int>(digits.size());
    } else {
      digits += text[at];
    }
  }
  if (digits.empty()) return std::nullopt;
  if (pointAt < 0) pointAt = static_cast<int>(digits.size());
  if (at < text.size() && (text[at] == 'E' || text[at] == 'e')) {
    int exponent = 0;
    ++at;
    if (at < text.size() && text[at] == '+') ++at;
    const auto [end, error] = std::from_chars(text.data() + at, text.data() + text.size(), exponent);
    if (error != std::errc() || end == text.data() + at || std::abs(exponent) > kWidestExponent) return std::nullopt;
    at = static_cast<std::size_t>(end - text.data());
    pointAt += exponent;
  }
  if (at != text.size()) return std::nullopt;
  // Pad so that the point falls within or at the edges of the digits.
  if (pointAt < 0) {
    digits.insert(0, static_cast<std::size_t>(-pointAt), '0');
    pointAt = 0;
  } else if (pointAt > static_cast<int>(digits.size())) {
    digits.append(static_cast<std::size_t>(pointAt) - digits.size(), '0');
  }
  std::string whole = digits.substr(0, static_cast<std::size_t>(pointAt));
  std::string fraction = digits.substr(static_cast<std::size_t>(pointAt));
  whole.erase(0, std::min(whole.find_first_not_of('0'), whole.size()));
  if (!keepTrailingZeros) fraction.erase(std::min(fraction.find_last_not_of('0') + 1, fraction.size()));
  if (whole.empty()) whole = "0";
  const bool zero = whole == "0" && fraction.find_first_not_of('0') == std::string::npos;
  std::string form = negative && !zero ? "-" : "";
  form += whole;
  if (!fraction.empty()) form += "." + fraction;
  return form;
}

// The shortest digits that read back the same value, laid out as PostgreSQL writes its
// floating-point types: plain from 1e-4 up to below 10 to the power plainBelow, in
// d.ddde+XX form beyond.
template <typename Real>
std::string ServerFloatText(Real value, int plainBelow) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";
  char buffer[64];
  const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
  if (error != std::errc()) return {};
  const std::string_view scientific(buffer, static_cast<std::size_t>(end - buffer));
  const std::size_t e = scientific.find('e');
  const bool negative = scientific.front() == '-';
  std::string digits;
  for (char c : scientific.substr(0, e)) {
    if (IsDigit(c)) digits += c;
  }
  int exponent = 0;
  const std::string_view written = scientific.substr(e + 1);
  std::from_chars(written.data() + (written.front() == '+' ? 1 : 0), written.data() + written.size(), exponent);
  std::string text = negative ? "-" : "";
  if (exponent < -4 || exponent >= plainBelow) {
    text += digits.substr(0, 1);
    if (digits.size() > 1) text += "." + digits.substr(1);
    char tail[16];
    std::snprintf(tail, sizeof tail, "e%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
    return text + tail;
  }
  if (exponent < 0) return text + "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
  const std::size_t whole = static_cast<std::size_t>(exponent) + 1;
  if (digits.size() <= whole) return text + digits + std::string(whole - digits.size(), '0');
  return text + digits.substr(0, whole) + "." + digits.substr(whole);
}

bool IsDigits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), IsDigit);
}

// Four digits of the year, after a '-' for a year before year 1 (Oracle reaches -4712).
std::string YearText(int year) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%s%04d", year < 0 ? "-" : "", std::abs(year));
  return buffer;
}

// Whether February of the year has 29 days on some server: by the Gregorian rule from
// 1583 and the Julian one before (as Oracle counts); before year 1, which Oracle (having
// no year 0) numbers one apart from other servers, in either numbering.
bool MayBeLeapYear(int year) {
  if (year < 1) return year % 4 == 0 || (year + 1) % 4 == 0;
  return year % 4 == 0 && (year < 1583 || year % 100 != 0 || year % 400 == 0);
}

unsigned DaysInMonth(int year, unsigned month) {
  static constexpr unsigned kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && MayBeLeapYear(year) ? 29 : kDays[month - 1];
}

// The fields of either form as written, in range or not.
DateTime ReadDateTimeFields(std::string_view whole) {
  DateTime value;
  const bool beforeYearOne = whole.starts_with('-');
  const std::string_view form = whole.substr(beforeYearOne ? 1 : 0);
  const auto number = [&](std::size_t from, std::size_t length, auto& into) {
    if (form.size() < from + length) NotA("a date", whole);
    for (std::size_t i = from; i < from + length; ++i) {
      if (!IsDigit(form[i])) NotA("a date", whole);
    }
    std::from_chars(form.data() + from, form.data() + from + length, into);
  };
  const auto mark = [&](std::size_t at, char expected) {
    if (form.size() <= at || form[at] != expected) NotA("a date", whole);
  };
  number(0, 4, value.year);
  if (beforeYearOne) {
    if (value.year == 0) NotA("a date", whole);
    value.year = -value.year;
  }
  mark(4, '-');
  number(5, 2, value.month);
  mark(7, '-');
  number(8, 2, value.day);
  if (form.size() == 10) return value;
  mark(10, ' ');
  number(11, 2, value.hour);
  mark(13, ':');
  number(14, 2, value.minute);
  mark(16, ':');
  number(17, 2, value.second);
  if (form.size() == 19) return value;
  mark(19, '.');
  const std::size_t digits = form.size() - 20;
  if (digits == 0 || digits > 9) NotA("a date", whole);
  number(20, digits, value.nanoseconds);
  for (std::size_t i = digits; i < 9; ++i) value.nanoseconds *= 10;
  return value;
}

}  // namespace

std::string NumberForm(std::string_view text) {
  std::optional<std::string> form = PlainDecimal(text, false);
  if (!form) NotA("a number", text);
  return *std::move(form);
}

std::string NumberText(std::string_view driverText) {
  return PlainDecimal(driverText, true).value_or(std::string(driverText));
}

std::string DoubleText(double value) { return ServerFloatText(value, 15); }

std::string RealText(float value) { return ServerFloatText(value, 6); }

std::string TimestampText(std::string_view driverText) {
  // YYYY-MM-DD HH:MM:SS, then maybe a point and digits.
  static constexpr std::string_view kShape = "dddd-dd-dd dd:dd:dd";
  bool shaped = driverText.size() >= kShape.size();
  for (std::size_t i = 0; shaped && i < kShape.size(); ++i)
    shaped = kShape[i] == 'd' ? IsDigit(driverText[i]) : driverText[i] == kShape[i];
  const std::string_view fraction = shaped ? driverText.substr(kShape.size()) : std::string_view();
  if (!shaped || (!fraction.empty() && (fraction.front() != '.' || !(fraction.size() == 1 || IsDigits(fraction.substr(1))))))
    return std::string(driverText);
  std::string text(driverText);
  if (!fraction.empty()) {
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == '.') text.pop_back();
  }
  return text;
}

std::optional<std::int64_t> IntegerOfNumberForm(std::string_view form) {
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(form.data(), form.data() + form.size(), value);
  if (error != std::errc() || end != form.data() + form.size()) return std::nullopt;
  return value;
}

std::string FloatForm(double value) {
  if (std::isnan(value)) return "nan";
  char buffer[64];
  const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, error == std::errc() ? end : buffer);
}

double ParseFloatForm(std::string_view form) {
  double value = 0;
  const auto [end, error] = std::from_chars(form.data(), form.data() + form.size(), value);
  if (error != std::errc() || end != form.data() + form.size()) NotA("a floating-point number", form);
  return value;
}

std::string DateForm(const DateTime& value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "-%02u-%02u", value.month, value.day);
  return YearText(value.year) + buffer;
}

std::string TimestampForm(const DateTime& value) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, " %02u:%02u:%02u", value.hour, value.minute, value.second);
  std::string form = DateForm(value) + buffer;
  if (value.nanoseconds > 0) {
    std::snprintf(buffer, sizeof buffer, ".%09u", static_cast<unsigned>(value.nanoseconds));
    std::string fraction = buffer;
    fraction.erase(fraction.find_last_not_of('0') + 1);
    form += fraction;
  }
  return form;
}

DateTime ParseDateTimeForm(std::string_view whole) {
  const DateTime value = ReadDateTimeFields(whole);
  if (value.month < 1 || value.month > 12 || value.day < 1 || value.day > DaysInMonth(value.year, value.month) ||
      value.hour > 23 || value.minute > 59 || value.second > 59) {
    NotA("a date", whole);
  }
  return value;
}

}  // namespace varnolt::db
