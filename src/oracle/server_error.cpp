#include "oracle/server_error.h"

#include <string_view>

namespace varnolt::oracle {
namespace {

using enum ServerErrorKind;

// An Oracle error number (ORA-nnnnn), whatever the SQLSTATE; or, when oracleCode is 0, a
// SQLSTATE class.
struct Rule {
  long oracleCode;
  std::string_view sqlStateClass;
  ServerErrorKind kind;
};

// Oracle's driver reports most errors as HY000 (S1000), so its own number says more than
// the SQLSTATE: it comes first.
constexpr Rule kRules[] = {
    // The session is gone.
    {28, "", ConnectionLost},     // your session has been killed
    {1012, "", ConnectionLost},   // not logged on
    {1089, "", ConnectionLost},   // immediate shutdown in progress
    {1092, "", ConnectionLost},   // instance terminated, disconnection forced
    {2396, "", ConnectionLost},   // exceeded maximum idle time
    {3113, "", ConnectionLost},   // end-of-file on communication channel
    {3114, "", ConnectionLost},   // not connected to ORACLE
    {3135, "", ConnectionLost},   // connection lost contact
    {12537, "", ConnectionLost},  // TNS: connection closed
    {12547, "", ConnectionLost},  // TNS: lost contact
    {12570, "", ConnectionLost},  // TNS: packet reader failure
    {12571, "", ConnectionLost},  // TNS: packet writer failure
    // The row's own values.
    {1, "", RowData},      // unique constraint violated
    {1400, "", RowData},   // cannot insert NULL
    {1401, "", RowData},   // inserted value too large for column
    {1438, "", RowData},   // value larger than the column's precision
    {1461, "", RowData},   // a long value bound for a column that is not LONG
    {1722, "", RowData},   // invalid number
    {1840, "", RowData},   // input value not long enough for date format
    {1841, "", RowData},   // year out of range
    {1843, "", RowData},   // not a valid month
    {1847, "", RowData},   // day of month out of range
    {1858, "", RowData},   // a letter where a digit was expected
    {2290, "", RowData},   // check constraint violated
    {2291, "", RowData},   // parent key not found
    {12899, "", RowData},  // value too large for column
    // No room left: no later row can be written either.
    {1536, "", Other},   // space quota exceeded for tablespace
    {1652, "", Other},   // unable to extend temp segment
    {1653, "", Other},   // unable to extend table
    {1654, "", Other},   // unable to extend index
    {1688, "", Other},   // unable to extend table partition
    {30036, "", Other},  // unable to extend segment in undo tablespace
    // Any server, by SQLSTATE class.
    {0, "08", ConnectionLost},  // connection exception
    {0, "22", RowData},         // data exception
    {0, "23", RowData},         // integrity constraint violation
};

}  // namespace

ServerErrorKind KindOf(const db::DbError& error, Dialect dialect) {
  for (const Rule& rule : kRules) {
    if (rule.oracleCode != 0 ? dialect == Dialect::Oracle && rule.oracleCode == error.nativeError()
                             : std::string_view(error.sqlState()).starts_with(rule.sqlStateClass)) {
      return rule.kind;
    }
  }
  return Other;
}

}  // namespace varnolt::oracle
