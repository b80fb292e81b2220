/*
 * Builds ODBC connection strings for an Oracle login, passing each login field through one
 * escaping rule before it is joined in.
 */
#include "oracle/connection_string.h"

#include "core/enclose.h"

namespace varnolt::oracle {

std::string EscapeConnectionValue(std::string_view value) {
  const bool edgeBlank = !value.empty() && (value.front() == ' ' || value.back() == ' ');
  // A value such as "p;w" becomes "{p;w}", while "pw" stays bare.
  if (!edgeBlank && value.find_first_of(";{}") == std::string_view::npos) return std::string(value);
  return core::EncloseDoubling(value, '{', '}');
}

std::string OracleConnectionString(const core::Login& login) {
  return "Driver={Microsoft ODBC for Oracle};Server=" + EscapeConnectionValue(login.serviceId) +
         ";Uid=" + EscapeConnectionValue(login.user) + ";Pwd=" + EscapeConnectionValue(login.password) + ";";
}

std::string OracleOpenString(const core::Login& login) {
  // The service id is escaped and appears twice, once as Server= and once as DBQ=.
  return OracleConnectionString(login) + "DBQ=" + EscapeConnectionValue(login.serviceId) + ";";
}

}  // namespace varnolt::oracle
