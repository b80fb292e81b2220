#include "join/result_rows.h"

#include "db/db_error.h"

namespace varnolt::join {

void ResultRows::appendRow(const db::Recordset& row) {
  if (static_cast<std::size_t>(row.columnCount()) != columns_) {
    throw db::DbError("The row has " + std::to_string(row.columnCount()) + " columns where " +
                      std::to_string(columns_) + " were expected");
  }
  // A row is added whole or not at all, so the rows stay aligned on their columns.
  const std::size_t textSize = text_.size();
  const std::size_t endCount = ends_.size();
  try {
    for (std::size_t i = 0; i < columns_; ++i) {
      const int column = static_cast<int>(i);
      if (row.isNull(column)) {
        ends_.push_back(text_.size() | kNullBit);
      } else {
        text_.append(row.text(column));
        ends_.push_back(text_.size());
      }
    }
  } catch (...) {
    text_.resize(textSize);
    ends_.resize(endCount);
    throw;
  }
}

std::string_view ResultRows::text(std::size_t row, std::size_t column) const {
  const std::size_t value = index(row, column);
  const std::uint64_t begin = start(value);
  return std::string_view(text_).substr(begin, (ends_[value] & ~kNullBit) - begin);
}

}  // namespace varnolt::join
