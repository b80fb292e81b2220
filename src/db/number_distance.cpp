#include "db/number_distance.h"

#include <algorithm>
#include <boost/multiprecision/cpp_int.hpp>

#include "db/value_forms.h"

namespace varnolt::db {
namespace {

using boost::multiprecision::cpp_int;

// A number as units of 10^-scale.
struct Scaled {
  cpp_int units;
  unsigned scale = 0;
};

Scaled Parse(std::string_view text) {
  const std::string form = NumberForm(text);  // "-12.5": digits, at most one point
  const bool negative = form.front() == '-';
  std::string digits = form.substr(negative ? 1 : 0);
  Scaled number;
  if (const std::size_t point = digits.find('.'); point != std::string::npos) {
    number.scale = static_cast<unsigned>(digits.size() - point - 1);
    digits.erase(point, 1);
  }
  // Without its leading zeros: a text that begins with 0 is read as octal.
  digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size() - 1));
  number.units = cpp_int(digits);
  if (negative) number.units = -number.units;
  return number;
}

cpp_int Magnitude(const cpp_int& units) { return units < 0 ? cpp_int(-units) : units; }

// The two with one scale, the larger of theirs.
void Align(Scaled& a, Scaled& b) {
  if (a.scale < b.scale) {
    a.units *= boost::multiprecision::pow(cpp_int(10), b.scale - a.scale);
    a.scale = b.scale;
  } else if (b.scale < a.scale) {
    Align(b, a);
  }
}

std::string Text(const Scaled& number) {
  std::string digits = Magnitude(number.units).str();
  if (digits.size() <= number.scale) digits.insert(0, number.scale + 1 - digits.size(), '0');
  if (number.scale > 0) digits.insert(digits.size() - number.scale, ".");
  return NumberForm((number.units < 0 ? "-" : "") + digits);
}

}  // namespace

std::string NumberDistance(std::string_view x, std::string_view y) {
  Scaled a = Parse(x), b = Parse(y);
  Align(a, b);
  return Text({Magnitude(a.units - b.units), a.scale});
}

bool NumbersWithin(std::string_view x, std::string_view y, std::string_view tolerance, bool relative) {
  Scaled a = Parse(x), b = Parse(y), bound = Parse(tolerance);
  Align(a, b);
  Scaled distance{Magnitude(a.units - b.units), a.scale};
  if (relative) {
    const cpp_int larger = std::max(Magnitude(a.units), Magnitude(b.units));
    bound = {bound.units * larger, bound.scale + a.scale};
  }
  Align(distance, bound);
  return distance.units <= bound.units;
}

bool NumberLess(std::string_view x, std::string_view y) {
  Scaled a = Parse(x), b = Parse(y);
  Align(a, b);
  return a.units < b.units;
}

}  // namespace varnolt::db
