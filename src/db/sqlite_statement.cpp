#include "db/sqlite_statement.h"

#include <sqlite3.h>

#include <stdexcept>

#include "db/db_error.h"
#include "db/value_forms.h"

namespace varnolt::db {

void SqliteStatement::Finalizer::operator()(sqlite3_stmt* stmt) const noexcept { sqlite3_finalize(stmt); }

SqliteStatement::SqliteStatement(sqlite3* db, const std::string& sql) : db_(db) {
  sqlite3_stmt* stmt = nullptr;
  const char* tail = nullptr;
  const int rc = sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &stmt, &tail);
  stmt_.reset(stmt);
  check(rc);
  if (!stmt_) throw std::invalid_argument("The statement is empty");
  // One statement only: text after it could smuggle in a second one.
  for (; tail && *tail; ++tail) {
    if (*tail != ' ' && *tail != '\t' && *tail != '\r' && *tail != '\n' && *tail != ';') {
      throw std::invalid_argument("Only one statement can be run at a time");
    }
  }
}

void SqliteStatement::check(int rc) const {
  if (rc != SQLITE_OK && rc != SQLITE_ROW && rc != SQLITE_DONE) throw SqliteError(sqlite3_errmsg(db_), sqlite3_extended_errcode(db_));
}

int SqliteStatement::parameterCount() const { return sqlite3_bind_parameter_count(stmt_.get()); }

void SqliteStatement::bind(int index, const Value& value) {
  if (value) {
    bindText(index, *value);
  } else {
    bindNull(index);
  }
}

void SqliteStatement::bindText(int index, std::string_view text) {
  check(sqlite3_bind_text64(stmt_.get(), index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8));
}

void SqliteStatement::bindNull(int index) { check(sqlite3_bind_null(stmt_.get(), index)); }

void SqliteStatement::bindAs(int index, ValueKind kind, std::string_view form) {
  switch (kind) {
    case ValueKind::Number:
      if (const std::optional<std::int64_t> integer = IntegerOfNumberForm(form)) {
        return check(sqlite3_bind_int64(stmt_.get(), index, *integer));
      }
      break;
    case ValueKind::Float: {
      // SQLite keeps no NaN (it would store a null): those stay text.
      const double real = ParseFloatForm(form);
      if (real == real) return check(sqlite3_bind_double(stmt_.get(), index, real));
      break;
    }
    case ValueKind::Binary:
      return check(sqlite3_bind_blob64(stmt_.get(), index, form.data(), form.size(), SQLITE_TRANSIENT));
    case ValueKind::Text: case ValueKind::Date: case ValueKind::Timestamp:
      break;
  }
  bindText(index, form);
}

bool SqliteStatement::step() {
  const int rc = sqlite3_step(stmt_.get());
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  sqlite3_reset(stmt_.get());
  throw SqliteError(sqlite3_errmsg(db_), sqlite3_extended_errcode(db_));
}

void SqliteStatement::reset() { sqlite3_reset(stmt_.get()); }

int SqliteStatement::columnCount() const { return sqlite3_column_count(stmt_.get()); }

std::string SqliteStatement::columnName(int column) const {
  const char* name = sqlite3_column_name(stmt_.get(), column);
  return name ? name : "";
}

bool SqliteStatement::isNull(int column) const { return sqlite3_column_type(stmt_.get(), column) == SQLITE_NULL; }

std::string_view SqliteStatement::text(int column) const {
  // SQLite's own text of a real keeps 15 digits; a real must read back as the same number.
  if (sqlite3_column_type(stmt_.get(), column) == SQLITE_FLOAT) {
    realText_ = FloatForm(sqlite3_column_double(stmt_.get(), column));
    return realText_;
  }
  const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(stmt_.get(), column));
  const int size = sqlite3_column_bytes(stmt_.get(), column);
  return data ? std::string_view(data, static_cast<std::size_t>(size)) : std::string_view();
}

}  // namespace varnolt::db
