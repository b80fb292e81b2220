#pragma once

#include <optional>
#include <string>
#include <vector>

#include "db/odbc_connection.h"
#include "db/value_kind.h"
#include "db/value_mode.h"

namespace varnolt::oracle {

// One column of a server table as a run needs it, read once from the catalogue.
struct TableColumn {
  std::string name;
  // The type as the catalogue names it: on Oracle the data type, which chooses the
  // column's text form in a statement; on the stand-in as format_type() spells it.
  std::string type;
  // The type as a refusal names it (with its owner for an object type).
  std::string typeText;
  // Text padded with blanks to its width (CHAR, NCHAR, the stand-in's character(n)).
  bool padded = false;
  // The column as a typed result keeps it; none for a type a result cannot keep typed.
  std::optional<db::TypedColumn> typed;
  // Whether the server can make the column's text inside a statement.
  bool serverText = true;
};

struct OracleColumn;
// A column of Oracle's as ALL_TAB_COLUMNS describes it.
TableColumn TableColumnOf(const OracleColumn& column);

// The table's columns (of the schema `owner`, or the user's own when empty) in column
// order, with their types; names alone for a table the catalogue does not list (a
// synonym).
std::vector<TableColumn> ReadTableColumns(db::OdbcConnection& server, const std::string& owner,
                                          const std::string& table);

// The columns' names, in their order.
std::vector<std::string> NamesOf(const std::vector<TableColumn>& columns);

// Where a run makes the text or typed values it carries: the driver as rows are read, or
// the server inside its statements (the in-server join, the preview).
enum class ValuesMadeBy { Driver, Server };

// The one rule for which columns a run can carry: typed, every column's type must be one
// a result can keep; as text made by the server, every column must have a text form
// there; as text made by the driver, every column can. Throws core::Refusal naming the
// first column that cannot, the table as `table` names it.
void RefuseColumnsTheRunCannotCarry(const std::vector<TableColumn>& columns, const std::string& table,
                                    db::ValueMode mode, ValuesMadeBy madeBy);

// The same for a table read from the catalogue of `server`.
void RefuseColumnsTheRunCannotCarry(db::OdbcConnection& server, const std::string& owner, const std::string& table,
                                    db::ValueMode mode, ValuesMadeBy madeBy);

// The typed columns of a table whose every column a typed result keeps.
std::vector<db::TypedColumn> TypedColumnsOf(const std::vector<TableColumn>& columns);

}  // namespace varnolt::oracle
