#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "db/value.h"
#include "db/value_kind.h"

struct sqlite3;
struct sqlite3_stmt;

namespace varnolt::db {

// One prepared SQLite statement; values bind as text or null, or stored by their kind.
class SqliteStatement {
 public:
  SqliteStatement(sqlite3* db, const std::string& sql);

  int parameterCount() const;
  void bind(int index, const Value& value);  // index from 1
  void bindText(int index, std::string_view text);
  void bindNull(int index);
  // Binds a value in its kind's form (value_forms.h) as SQLite stores that kind best,
  // without losing a digit: a number as an integer when it is one that fits, else as its
  // text; a floating-point number as a real; bytes as a blob; the rest as text.
  void bindAs(int index, ValueKind kind, std::string_view form);

  // Runs to the next row; false when the statement is done.
  bool step();
  // Rewinds for another run, keeping the bindings.
  void reset();

  int columnCount() const;
  std::string columnName(int column) const;
  bool isNull(int column) const;
  // The value as text; a real in the shortest form that reads back the same, a blob
  // as its bytes. Valid until the next step.
  std::string_view text(int column) const;

 private:
  struct Finalizer {
    void operator()(sqlite3_stmt* stmt) const noexcept;
  };
  void check(int rc) const;

  sqlite3* db_;
  std::unique_ptr<sqlite3_stmt, Finalizer> stmt_;
  mutable std::string realText_;
};

}  // namespace varnolt::db
