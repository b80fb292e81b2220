#pragma once

#include "db/db_error.h"
#include "oracle/dialect.h"

namespace varnolt::oracle {

// What a server's error says about the statement that met it.
enum class ServerErrorKind {
  RowData,         // the row's own values: too long, not convertible, against a constraint
  ConnectionLost,  // the session is gone: no later statement can succeed
  Other,           // anything else: a missing table, a privilege, a full tablespace…
};

// Sorts an error by its server's own error number when that is an Oracle one it knows
// (Oracle's driver reports most errors as HY000), else by its SQLSTATE class: 08 a lost
// connection, 22 and 23 a row's own. The native number is read as an ORA- number only
// from Oracle: other drivers number their errors their own way.
ServerErrorKind KindOf(const db::DbError& error, Dialect dialect);

}  // namespace varnolt::oracle
