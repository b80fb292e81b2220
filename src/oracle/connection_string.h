#pragma once

#include <string>
#include <string_view>

#include "core/login.h"

namespace varnolt::oracle {

// A connection-string value as ODBC reads it: a value holding ';', '{', '}' or edge
// blanks is wrapped in braces with '}' doubled, so no field can add attributes; any
// other value stands as typed.
std::string EscapeConnectionValue(std::string_view value);

// "Driver={Microsoft ODBC for Oracle};Server=<sid>;Uid=<user>;Pwd=<password>;"
std::string OracleConnectionString(const core::Login& login);

// The string the connection is opened with: the one above, plus DBQ= for Oracle's own
// driver, which names the TNS alias that way (other drivers ignore it).
std::string OracleOpenString(const core::Login& login);

}  // namespace varnolt::oracle
