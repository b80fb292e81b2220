#pragma once

#include <string>
#include <string_view>

namespace varnolt::db {

// Exact arithmetic on decimal numbers as drivers write them (NumberForm), for the staging
// file, whose own arithmetic is binary floating point: there 1.3 - 1.0 is
// 0.30000000000000004, and a tolerance of 0.3 would not hold, where the server finds it
// holds. Each throws DbError for a text that is not a number.

// |x - y|, in its one form.
std::string NumberDistance(std::string_view x, std::string_view y);
// Whether x and y are at most `tolerance` apart or, relative, at most that fraction of the
// larger of their magnitudes.
bool NumbersWithin(std::string_view x, std::string_view y, std::string_view tolerance, bool relative);
// Whether x is less than y.
bool NumberLess(std::string_view x, std::string_view y);

}  // namespace varnolt::db
