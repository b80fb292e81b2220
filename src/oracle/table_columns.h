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

// What a bound join's tables are for, which decides what the server must do with their
// columns: a run through staging (the driver reads every value), a run the server joins
// itself (--in-server), or a count the server makes of the join (the preview, the
// window's live count).
enum class TableUse { StagingRun, InServerRun, Count };

// The one rule for which columns a use can carry: typed, every column's type must be one
// a result can keep; joined in the server as text, every column must have a text form
// there; through staging as text, and in a count, every column can. Throws core::Refusal
// naming the first column that cannot, the table as `table` names it.
void RefuseColumnsTheRunCannotCarry(const std::vector<TableColumn>& columns, const std::string& table,
                                    db::ValueMode mode, TableUse use);

// The same for a table read from the catalogue of `server`.
void RefuseColumnsTheRunCannotCarry(db::OdbcConnection& server, const std::string& owner, const std::string& table,
                                    db::ValueMode mode, TableUse use);

// Where the server compares the keys (in its join, in a count, for the key check of
// --expect), each key field must have a form there that compares. Throws core::Refusal
// naming the first key field that has none, the table as `table` names it, worded for the
// use.
void RefuseKeysTheServerCannotCompare(const std::vector<TableColumn>& columns, const std::vector<std::string>& fields,
                                      const std::string& table, TableUse use);

// The typed columns of a table whose every column a typed result keeps.
std::vector<db::TypedColumn> TypedColumnsOf(const std::vector<TableColumn>& columns);

}  // namespace varnolt::oracle
