#include <stdexcept>
#include <vector>

#include "db/db_error.h"
#include "db/odbc_api.h"

namespace varnolt::db::odbc {

std::string diagnostics(SQLSMALLINT handleType, SQLHANDLE handle, std::string* sqlState, long* nativeError) {
  std::string text;
  // Reading past the last record upsets some drivers, so ask how many there are first.
  SQLINTEGER count = 0;
  if (!succeeded(SQLGetDiagField(handleType, handle, 0, SQL_DIAG_NUMBER, &count, 0, nullptr))) count = 1;
  for (SQLSMALLINT record = 1; record <= count; ++record) {
    SQLWCHAR state[6] = {};
    SQLINTEGER nativeCode = 0;
    std::vector<SQLWCHAR> message(1024);
    SQLSMALLINT length = 0;
    SQLRETURN rc = SQLGetDiagRecW(handleType, handle, record, state, &nativeCode, message.data(),
                                  static_cast<SQLSMALLINT>(message.size()), &length);
    if (rc == SQL_SUCCESS_WITH_INFO && length >= static_cast<SQLSMALLINT>(message.size())) {
      message.resize(static_cast<std::size_t>(length) + 1);
      rc = SQLGetDiagRecW(handleType, handle, record, state, &nativeCode, message.data(),
                          static_cast<SQLSMALLINT>(message.size()), &length);
    }
    if (!succeeded(rc)) break;
    if (!text.empty()) text += '\n';
    appendUtf8(text, reinterpret_cast<const Utf16Unit*>(message.data()),
               std::min<std::size_t>(static_cast<std::size_t>(length), message.size() - 1));
    if (record == 1) {
      if (sqlState) *sqlState = toUtf8(reinterpret_cast<const Utf16Unit*>(state), 5);
      if (nativeError) *nativeError = nativeCode;
    }
  }
  return text;
}

bool hasDiagnostic(SQLSMALLINT handleType, SQLHANDLE handle, std::string_view sqlState) {
  SQLINTEGER count = 0;
  if (!succeeded(SQLGetDiagField(handleType, handle, 0, SQL_DIAG_NUMBER, &count, 0, nullptr))) return false;
  for (SQLSMALLINT record = 1; record <= count; ++record) {
    SQLWCHAR state[6] = {};
    SQLINTEGER nativeCode = 0;
    SQLSMALLINT length = 0;
    if (!succeeded(SQLGetDiagRecW(handleType, handle, record, state, &nativeCode, nullptr, 0, &length))) break;
    if (toUtf8(reinterpret_cast<const Utf16Unit*>(state), 5) == sqlState) return true;
  }
  return false;
}

void check(SQLRETURN rc, SQLSMALLINT handleType, SQLHANDLE handle) {
  if (succeeded(rc) || rc == SQL_NO_DATA) return;
  if (rc == SQL_INVALID_HANDLE) throw std::logic_error("ODBC: invalid handle");
  std::string state;
  long native = 0;
  std::string text = diagnostics(handleType, handle, &state, &native);
  if (text.empty()) text = "ODBC call failed without a diagnostic message";
  throw DbError(text, state, native);
}

}  // namespace varnolt::db::odbc
