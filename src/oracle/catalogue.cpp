#include "oracle/catalogue.h"

#include "oracle/identifier.h"
#include "oracle/oracle_connection.h"

namespace varnolt::oracle {

void FillTableList(core::ListBox& list, const core::Login& login, core::ThrottledYield& yield) {
  db::OdbcConnection connection = OpenOracle(login);
  std::vector<std::string> names;
  {
    // The whole catalogue is read before the list changes, so its count is exact.
    auto tables = connection.query("select table_name from user_tables");
    while (tables->next()) names.emplace_back(tables->text(0));
  }
  connection.close();
  for (const std::string& name : names) {
    yield();
    list.addItem(name);
  }
}

std::vector<std::string> TableColumnNames(const core::Login& login, const std::string& table) {
  db::OdbcConnection connection = OpenOracle(login);
  return TableColumnNames(connection, table);
}

std::vector<std::string> TableColumnNames(db::OdbcConnection& connection, const std::string& table) {
  auto columns = connection.query("SELECT * FROM " + QuoteOracleName(table) + " WHERE 1=0");
  return columns->columnNames();
}

}  // namespace varnolt::oracle
