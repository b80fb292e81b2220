#include "join/server_batch.h"

#include <algorithm>
#include <utility>

#include "db/odbc_connection.h"

namespace varnolt::join {

void ServerBatch::add(const db::Recordset& row) {
  if (values_.empty()) values_.reserve(maxRows_ * width_);
  for (std::size_t c = 0; c < width_; ++c) {
    const int column = static_cast<int>(c);
    if (row.isNull(column) || (!keepEmpty_ && row.text(column).empty())) {
      values_.emplace_back(std::nullopt);
    } else {
      values_.emplace_back(std::string(row.text(column)));
      longest_[c] = std::max(longest_[c], values_.back()->size());
    }
  }
  ++rows_;
}

bool ServerBatch::full() const {
  if (rows_ >= maxRows_) return true;
  std::size_t rowBytes = 0;
  for (std::size_t longest : longest_) rowBytes += (longest + 1) * 2;
  return (rows_ + 1) * rowBytes > db::OdbcConnection::kParameterArrayBytes / 2;
}

std::vector<db::Value> ServerBatch::take() {
  rows_ = 0;
  std::fill(longest_.begin(), longest_.end(), 0);
  return std::exchange(values_, {});
}

}  // namespace varnolt::join
