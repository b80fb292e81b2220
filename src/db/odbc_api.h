#pragma once

// ODBC's own headers, kept out of the public headers of this folder.
#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include <string>
#include <string_view>

#include "core/utf16.h"

namespace varnolt::db {

// The conversions the wide ODBC calls need.
using core::appendUtf16;
using core::appendUtf8;
using core::toUtf16;
using core::toUtf8;
using core::Utf16String;
using core::Utf16Unit;

}  // namespace varnolt::db

namespace varnolt::db::odbc {

static_assert(sizeof(SQLWCHAR) == sizeof(Utf16Unit), "unixODBC wide characters are UTF-16");

inline bool succeeded(SQLRETURN rc) { return rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO; }

// Throws DbError with every diagnostic record of the handle unless rc is a success.
void check(SQLRETURN rc, SQLSMALLINT handleType, SQLHANDLE handle);

// The diagnostic records of a handle, one per line; the first record's SQLSTATE goes to
// sqlState and its native error number to nativeError.
std::string diagnostics(SQLSMALLINT handleType, SQLHANDLE handle, std::string* sqlState = nullptr,
                        long* nativeError = nullptr);

// Whether one of the handle's diagnostic records has this SQLSTATE.
bool hasDiagnostic(SQLSMALLINT handleType, SQLHANDLE handle, std::string_view sqlState);

inline SQLWCHAR* wide(Utf16String& text) { return reinterpret_cast<SQLWCHAR*>(text.data()); }

}  // namespace varnolt::db::odbc
