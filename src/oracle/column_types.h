#pragma once

#include <string>

#include "db/odbc_connection.h"

namespace varnolt::oracle {

// Whether the server can turn a column of this type into text inside a statement, as
// the in-server join and the preview do. Oracle cannot for LONG, LONG RAW, BLOB and
// BFILE, for XML and object columns (their type has an owner) or for references. A
// CLOB can, up to 4,000 bytes; a longer value fails the statement as a long text does.
bool ServerCarriesAsText(const std::string& dataType, const std::string& typeOwner);

// Throws db::DbError naming the first column of the table (of the schema `owner`, or the
// user's own when empty) that the server cannot carry as text. Only Oracle has such
// columns: on the stand-in this asks nothing.
void RefuseColumnsTheServerCannotCarry(db::OdbcConnection& server, const std::string& owner,
                                       const std::string& table);

}  // namespace varnolt::oracle
