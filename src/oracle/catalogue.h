#pragma once

#include <string>
#include <vector>

#include "core/list_box.h"
#include "core/login.h"
#include "core/yield.h"
#include "db/odbc_connection.h"

namespace varnolt::oracle {

// Appends the schema's table names to the list, in the order the server gives them.
void FillTableList(core::ListBox& list, const core::Login& login, core::ThrottledYield& yield);

// The column names of a table, in its column order; reads no rows.
std::vector<std::string> TableColumnNames(const core::Login& login, const std::string& table);
std::vector<std::string> TableColumnNames(db::OdbcConnection& connection, const std::string& table);

}  // namespace varnolt::oracle
