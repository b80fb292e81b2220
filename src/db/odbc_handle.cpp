#include "db/odbc_handle.h"

#include <utility>

#include "db/db_error.h"

namespace varnolt::db::odbc {

Handle::Handle(SQLSMALLINT type, SQLHANDLE parent) : type_(type) {
  const SQLRETURN rc = SQLAllocHandle(type, parent, &handle_);
  if (!succeeded(rc)) {
    handle_ = SQL_NULL_HANDLE;
    const SQLSMALLINT parentType = type == SQL_HANDLE_ENV ? 0 : type == SQL_HANDLE_DBC ? SQL_HANDLE_ENV : SQL_HANDLE_DBC;
    if (parentType != 0) odbc::check(rc, parentType, parent);
    throw DbError("ODBC: could not allocate a handle");
  }
}

Handle::Handle(Handle&& other) noexcept
    : type_(other.type_), handle_(std::exchange(other.handle_, SQLHANDLE{})) {}

Handle& Handle::operator=(Handle&& other) noexcept {
  if (this != &other) {
    reset();
    type_ = other.type_;
    handle_ = std::exchange(other.handle_, SQLHANDLE{});
  }
  return *this;
}

Handle::~Handle() { reset(); }

void Handle::reset() noexcept {
  if (handle_ != SQL_NULL_HANDLE) SQLFreeHandle(type_, handle_);
  handle_ = SQL_NULL_HANDLE;
}

SQLHENV environment() {
  static const Handle env = [] {
    Handle h(SQL_HANDLE_ENV, SQL_NULL_HANDLE);
    h.check(SQLSetEnvAttr(h.get(), SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0));
    return h;
  }();
  return env.get();
}

}  // namespace varnolt::db::odbc
