#pragma once

#include "db/odbc_api.h"

namespace varnolt::db::odbc {

// Owns one ODBC handle and frees it on destruction.
class Handle {
 public:
  Handle() = default;
  Handle(SQLSMALLINT type, SQLHANDLE parent);
  Handle(Handle&& other) noexcept;
  Handle& operator=(Handle&& other) noexcept;
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  ~Handle();

  SQLHANDLE get() const noexcept { return handle_; }
  SQLSMALLINT type() const noexcept { return type_; }
  explicit operator bool() const noexcept { return handle_ != SQL_NULL_HANDLE; }

  void check(SQLRETURN rc) const { odbc::check(rc, type_, handle_); }
  void reset() noexcept;

 private:
  SQLSMALLINT type_ = 0;
  SQLHANDLE handle_ = SQL_NULL_HANDLE;
};

// The process's one ODBC environment (ODBC 3 behaviour).
SQLHENV environment();

}  // namespace varnolt::db::odbc
