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
  // The server's own error number in that record (an ORA- number on Oracle); 0 when none.
  long nativeError() const noexcept { return nativeError_; }

 private:
  std::string sqlState_;
  long nativeError_;
};

}  // namespace varnolt::db
