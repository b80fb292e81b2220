#include "join/server_batch.h"

#include <algorithm>
#include <utility>

#include "db/odbc_connection.h"

namespace varnolt::join {

void ServerBatch::add(const db::Recordset& row) {
  if (values_.empty()) values_.reserve(maxRows_ * width_);
  for (std::size_t c = 0; c < width_; ++c) {
    values_.push_back(db::CarriedValue(mode_, row, static_cast<int>(c)));
    if (values_.back()) longest_[c] = std::max(longest_[c], values_.back()->size());
  }
  ++rows_;
}

bool ServerBatch::full() const {
  if (rows_ >= maxRows_) return true;
  return db::OdbcConnection::parameterArrayBytes(longest_, rows_ + 1) > db::OdbcConnection::kParameterArrayBytes / 2;
}

std::vector<db::Value> ServerBatch::take() {
  rows_ = 0;
  std::fill(longest_.begin(), longest_.end(), 0);
  return std::exchange(values_, {});
}

}  // namespace varnolt::join
