#pragma once

#include <string>
#include <string_view>

#include "oracle/dialect.h"

namespace varnolt::oracle {

// A column as a statement the server runs turns it into text: its name and, on Oracle,
// its type as the catalogue spells it ("NUMBER", "TIMESTAMP(6)", "NUMBER(7,2)"), which
// chooses the format. Empty where the server's CAST to text gives the form.
struct ServerColumn {
  ServerColumn(std::string columnName, std::string columnType = {})
      : name(std::move(columnName)), type(std::move(columnType)) {}
  ServerColumn(const char* columnName) : name(columnName) {}

  std::string name;
  std::string type;

  bool operator==(const ServerColumn&) const = default;
};

// The SQL that turns the value of `expression`, of a column of that type, into the text
// the staging path gets for it (db/value_forms.h): a number as a plain decimal with its
// leading zero, a floating-point number in its shortest digits, a DATE as
// YYYY-MM-DD HH24:MI:SS and a timestamp with its fraction but no trailing zeros, a year
// before 1 with a '-'. On Oracle these are format models, whatever the session's NLS
// settings, and JSON and VECTOR are serialized; any other type, and every type on the
// stand-in, whose CAST already gives its driver's forms, is CAST to VARCHAR(4000),
// Oracle's widest: a CLOB's text of more than 4,000 bytes fails the statement, as it
// would not fit a result's column either.
std::string ServerTextExpression(Dialect dialect, std::string_view type, const std::string& expression);

}  // namespace varnolt::oracle
