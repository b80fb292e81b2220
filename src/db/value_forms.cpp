#include "db/value_forms.h"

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

}  // namespace

std::string NumberForm(std::string_view text) {
  std::size_t at = 0;
  bool negative = false;
  if (at < text.size() && (text[at] == '-' || text[at] == '+')) negative = text[at++] == '-';
  std::string digits;  // every digit, the point left out
  int pointAt = -1;    // digits before the point
  for (; at < text.size() && (IsDigit(text[at]) || text[at] == '.'); ++at) {
    if (text[at] == '.') {
      if (pointAt >= 0) NotA("a number", text);
      pointAt = static_cast<int>(digits.size());
    } else {
      digits += text[at];
    }
  }
  if (digits.empty()) NotA("a number", text);
  if (pointAt < 0) pointAt = static_cast<int>(digits.size());
  if (at < text.size() && (text[at] == 'E' || text[at] == 'e')) {
    int exponent = 0;
    ++at;
    if (at < text.size() && text[at] == '+') ++at;
    const auto [end, error] = std::from_chars(text.data() + at, text.data() + text.size(), exponent);
    if (error != std::errc() || end == text.data() + at || std::abs(exponent) > kWidestExponent) NotA("a number", text);
    at = static_cast<std::size_t>(end - text.data());
    pointAt += exponent;
  }
  if (at != text.size()) NotA("a number", text);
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
  fraction.erase(std::min(fraction.find_last_not_of('0') + 1, fraction.size()));
  if (whole.empty()) whole = "0";
  std::string form = (negative && (whole != "0" || !fraction.empty())) ? "-" : "";
  form += whole;
  if (!fraction.empty()) form += "." + fraction;
  return form;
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
  std::snprintf(buffer, sizeof buffer, "%04d-%02u-%02u", value.year, value.month, value.day);
  return buffer;
}

std::string TimestampForm(const DateTime& value) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%04d-%02u-%02u %02u:%02u:%02u", value.year, value.month, value.day,
                value.hour, value.minute, value.second);
  std::string form = buffer;
  if (value.nanoseconds > 0) {
    std::snprintf(buffer, sizeof buffer, ".%09u", static_cast<unsigned>(value.nanoseconds));
    std::string fraction = buffer;
    fraction.erase(fraction.find_last_not_of('0') + 1);
    form += fraction;
  }
  return form;
}

DateTime ParseDateTimeForm(std::string_view form) {
  DateTime value;
  const auto number = [&](std::size_t from, std::size_t length, auto& into) {
    if (form.size() < from + length) NotA("a date", form);
    for (std::size_t i = from; i < from + length; ++i) {
      if (!IsDigit(form[i])) NotA("a date", form);
    }
    std::from_chars(form.data() + from, form.data() + from + length, into);
  };
  const auto mark = [&](std::size_t at, char expected) {
    if (form.size() <= at || form[at] != expected) NotA("a date", form);
  };
  number(0, 4, value.year);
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
  if (digits == 0 || digits > 9) NotA("a date", form);
  number(20, digits, value.nanoseconds);
  for (std::size_t i = digits; i < 9; ++i) value.nanoseconds *= 10;
  return value;
}

}  // namespace varnolt::db
