#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "db/recordset.h"

namespace varnolt::join {

// The rows of a join result in memory. Every value is kept whole and a null stays
// apart from the empty text. The values lie end to end in one buffer with one end
// offset each, so a million rows cost their text plus eight bytes per value.
class ResultRows {
 public:
  explicit ResultRows(std::size_t columnCount) : columns_(columnCount) {}

  std::size_t columnCount() const { return columns_; }
  std::size_t rowCount() const { return columns_ == 0 ? 0 : ends_.size() / columns_; }

  // Appends the current row of the recordset, which must have columnCount() columns.
  void appendRow(const db::Recordset& row);

  bool isNull(std::size_t row, std::size_t column) const { return (ends_[index(row, column)] & kNullBit) != 0; }
  std::string_view text(std::size_t row, std::size_t column) const;

 private:
  static constexpr std::uint64_t kNullBit = std::uint64_t{1} << 63;

  std::size_t index(std::size_t row, std::size_t column) const { return row * columns_ + column; }
  std::uint64_t start(std::size_t value) const { return value == 0 ? 0 : ends_[value - 1] & ~kNullBit; }

  std::size_t columns_;
  std::string text_;
  std::vector<std::uint64_t> ends_;  // where each value ends in text_; kNullBit marks a null
};

}  // namespace varnolt::join
