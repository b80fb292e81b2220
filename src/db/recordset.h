#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "db/value.h"

namespace varnolt::db {

// A forward-only result: column names, then rows one at a time, every value as UTF-8 text.
class Recordset {
 public:
  virtual ~Recordset() = default;

  virtual int columnCount() const = 0;
  virtual const std::string& columnName(int column) const = 0;

  // Moves to the next row (the first one on the first call); false when there is none.
  virtual bool next() = 0;

  // The current row's value; valid until the next call of next().
  virtual bool isNull(int column) const = 0;
  virtual std::string_view text(int column) const = 0;

  Value value(int column) const {
    if (isNull(column)) return std::nullopt;
    return std::string(text(column));
  }

  std::vector<std::string> columnNames() const {
    std::vector<std::string> names;
    for (int i = 0; i < columnCount(); ++i) names.push_back(columnName(i));
    return names;
  }
};

}  // namespace varnolt::db
