#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "db/value.h"

struct sqlite3;
struct sqlite3_stmt;

namespace varnolt::db {

// One prepared SQLite statement; values bind as text or null.
class SqliteStatement {
 public:
  SqliteStatement(sqlite3* db, const std::string& sql);

  int parameterCount() const;
  void bind(int index, const Value& value);  // index from 1
  void bindText(int index, std::string_view text);
  void bindNull(int index);

  // Runs to the next row; false when the statement is done.
  bool step();
  // Rewinds for another run, keeping the bindings.
  void reset();

  int columnCount() const;
  std::string columnName(int column) const;
  bool isNull(int column) const;
  std::string_view text(int column) const;

 private:
  struct Finalizer {
    void operator()(sqlite3_stmt* stmt) const noexcept;
  };
  void check(int rc) const;

  sqlite3* db_;
  std::unique_ptr<sqlite3_stmt, Finalizer> stmt_;
};

}  // namespace varnolt::db
