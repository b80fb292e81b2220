#pragma once

#include "db/db_error.h"

namespace varnolt::oracle {

// What a server's error says about the statement that met it.
enum class ServerErrorKind {
  RowData,         // the row's own values: too long, not convertible, against a constraint
  ConnectionLost,  // the session is gone: no later statement can succeed
  Other,           // anything else: a missing table, a privilege, a full tablespace…
};

// Sorts an error by its SQLSTATE: class 22 (data) and 23 (constraint) are a row's own,
// class 08 a lost connection.
ServerErrorKind KindOf(const db::DbError& error);

}  // namespace varnolt::oracle
