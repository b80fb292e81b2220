#pragma once

#include <stdexcept>
#include <string>

namespace varnolt::db {

// A failure reported by a database provider, carrying the provider's own message.
class DbError : public std::runtime_error {
 public:
  explicit DbError(const std::string& message, std::string sqlState = {}, long nativeError = 0)
      : std::runtime_error(message), sqlState_(std::move(sqlState)), nativeError_(nativeError) {}

  // The ODBC SQLSTATE of the first diagnostic record; empty for SQLite.
  const std::string& sqlState() const noexcept { return sqlState_; }
  // The server's own error number in that record (an ORA- number on Oracle); 0 when none,
  // and always 0 for SQLite, whose codes SqliteError keeps apart so that they are never
  // read as a server's numbers.
  long nativeError() const noexcept { return nativeError_; }

 private:
  std::string sqlState_;
  long nativeError_;
};

// A failure reported by SQLite, with its extended result code (SQLITE_IOERR_READ,
// SQLITE_CONSTRAINT_UNIQUE…) whose low byte is the primary code (SQLITE_IOERR,
// SQLITE_CONSTRAINT…).
class SqliteError : public DbError {
 public:
  SqliteError(const std::string& message, int extendedCode) : DbError(message), extendedCode_(extendedCode) {}

  int primaryCode() const noexcept { return extendedCode_ & 0xff; }
  int extendedCode() const noexcept { return extendedCode_; }

 private:
  int extendedCode_;
};

}  // namespace varnolt::db
