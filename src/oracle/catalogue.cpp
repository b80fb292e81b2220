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

bool TableExists(db::OdbcConnection& connection, const std::string& table) {
  const std::vector<db::Value> parameters{table};
  return connection.query("SELECT 1 FROM user_tables WHERE table_name = ?", parameters)->next();
}

std::vector<TableComment> TableComments(db::OdbcConnection& connection) {
  std::vector<TableComment> comments;
  auto rows = connection.query("SELECT table_name, comments FROM user_tab_comments WHERE comments IS NOT NULL");
  while (rows->next()) comments.push_back({std::string(rows->text(0)), std::string(rows->text(1))});
  return comments;
}

}  // namespace varnolt::oracle
