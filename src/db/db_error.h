#pragma once

#include <stdexcept>
#include <string>

namespace varnolt::db {

// A failure reported by a database provider, carrying the provider's own message.
class DbError : public std::runtime_error {
 public:
  explicit DbError(const std::string& message, std::string sqlState = {})
      : std::runtime_error(message), sqlState_(std::move(sqlState)) {}

  // The ODBC SQLSTATE of the first diagnostic record; empty for SQLite.
  const std::string& sqlState() const noexcept { return sqlState_; }

 private:
  std::string sqlState_;
};

}  // namespace varnolt::db
