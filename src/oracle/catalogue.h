#pragma once

#include <string>
#include <vector>

#include "core/login.h"
#include "db/odbc_connection.h"

namespace varnolt::oracle {

// The schema's table names, in the order the server gives them; tables in Oracle's
// recycle bin are not the user's any more and are left out.
std::vector<std::string> TableNames(const core::Login& login);
std::vector<std::string> TableNames(db::OdbcConnection& connection);

// The login's own schema first, as the server names it, then every other schema that holds
// a table the login may read, in name order, the server's own schemas last
// (SchemaNamesQuery).
std::vector<std::string> SchemaNames(const core::Login& login);

// The table names of a schema: the login's own (as TableNames gives them) when owner is
// empty, else the tables of owner that the login may read, in name order.
std::vector<std::string> TableNames(const core::Login& login, const std::string& owner);

// The column names of a table, in its column order; reads no rows.
std::vector<std::string> TableColumnNames(const core::Login& login, const std::string& table);
std::vector<std::string> TableColumnNames(db::OdbcConnection& connection, const std::string& table);
// Of a table of owner's schema; the login's own when owner is empty.
std::vector<std::string> TableColumnNames(const core::Login& login, const std::string& owner,
                                          const std::string& table);

// Whether the schema has a table of exactly that name.
bool TableExists(db::OdbcConnection& connection, const std::string& table);

// The kind of object, other than a table, that bears the name in the namespace of the
// schema's tables ("VIEW", "SYNONYM", "SEQUENCE"…), so that no table can take it; empty
// when none does.
std::string ObjectTakingTableName(db::OdbcConnection& connection, const std::string& name);

// The schema's tables that carry a comment, with it (none from the recycle bin).
struct TableComment {
  std::string table;
  std::string comment;
};
std::vector<TableComment> TableComments(db::OdbcConnection& connection);

}  // namespace varnolt::oracle
