#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

#include "db/recordset.h"
#include "db/value.h"
#include "db/value_mode.h"

namespace varnolt::join {

// The rows of one execution with parameter arrays, row after row. The one place that
// decides how many rows go to the server at once: a batch is full at kMaxRows rows, at
// a hundredth of the result's rows (so that the progress moves by at most 1% a step; a
// small result goes row by row), or sooner when long values would fill half the
// driver's parameter buffer, since each column is sent at the length of its longest
// value.
class ServerBatch {
 public:
  static constexpr std::size_t kMaxRows = 1000;

  // mode: how the run carries values (an empty text is a null in a text run).
  ServerBatch(std::size_t width, std::size_t resultRows, db::ValueMode mode = db::ValueMode::Text)
      : width_(width),
        maxRows_(std::clamp<std::size_t>(resultRows / 100, 1, kMaxRows)),
        mode_(mode),
        longest_(width, 0) {}

  // Adds the current row of the recordset, which must have width() columns.
  void add(const db::Recordset& row);

  bool full() const;
  bool empty() const { return rows_ == 0; }
  std::size_t rows() const { return rows_; }
  std::size_t width() const { return width_; }

  // The values, row after row; the batch is empty again.
  std::vector<db::Value> take();

 private:
  std::size_t width_;
  std::size_t maxRows_;
  db::ValueMode mode_;
  std::size_t rows_ = 0;
  std::vector<std::size_t> longest_;
  std::vector<db::Value> values_;
};

}  // namespace varnolt::join
