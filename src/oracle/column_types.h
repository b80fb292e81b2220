#pragma once

#include <string>
#include <vector>

#include "db/odbc_connection.h"
#include "db/value_mode.h"
#include "oracle/server_text_form.h"

namespace varnolt::oracle {

// Whether the server can turn a column of this type into text inside a statement, as
// the in-server join and the preview do. Oracle cannot for LONG, LONG RAW, BLOB and
// BFILE, for XML and object columns (their type has an owner) or for references. A
// CLOB can, up to 4,000 bytes; a longer value fails the statement as a long text does.
bool ServerCarriesAsText(const std::string& dataType, const std::string& typeOwner);

// The columns of the table (of the schema `owner`, or the user's own when empty) in
// their order, each with the type that decides its text form on Oracle (none on the
// stand-in). Throws core::Refusal naming the first column that the server cannot carry as
// text; only Oracle has such columns.
std::vector<ServerColumn> ServerTextColumns(db::OdbcConnection& server, const std::string& owner,
                                            const std::string& table);

// Where a run makes the text or typed values it carries: the driver as rows are read, or
// the server inside its statements (the in-server join, the preview).
enum class ValuesMadeBy { Driver, Server };

// The one rule for which columns a run can carry, for a check before anything is
// copied: typed, every column's type must be one a result can keep (TypedColumns); as
// text made by the server, every column must have a text form there
// (ServerTextColumns); as text made by the driver, every column can. Throws
// core::Refusal naming the first column that cannot.
void RefuseColumnsTheRunCannotCarry(db::OdbcConnection& server, const std::string& owner, const std::string& table,
                                    db::ValueMode mode, ValuesMadeBy madeBy);

}  // namespace varnolt::oracle
