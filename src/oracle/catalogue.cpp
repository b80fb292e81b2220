#include "oracle/catalogue.h"

#include "oracle/identifier.h"
#include "oracle/oracle_connection.h"

namespace varnolt::oracle {

std::vector<std::string> TableNames(const core::Login& login) {
  db::OdbcConnection connection = OpenOracle(login);
  return TableNames(connection);
}

std::vector<std::string> TableNames(db::OdbcConnection& connection) {
  std::vector<std::string> names;
  auto tables = connection.query("select table_name from user_tables");
  while (tables->next()) names.emplace_back(tables->text(0));
  return names;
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
