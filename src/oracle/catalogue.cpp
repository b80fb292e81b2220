#include "oracle/catalogue.h"

#include "oracle/catalogue_statements.h"
#include "oracle/dialect.h"
#include "oracle/identifier.h"
#include "oracle/oracle_connection.h"

namespace varnolt::oracle {

std::vector<std::string> TableNames(const core::Login& login) {
  db::OdbcConnection connection = OpenOracle(login);
  return TableNames(connection);
}

std::vector<std::string> TableNames(db::OdbcConnection& connection) {
  const Dialect dialect = DialectOf(connection.serverInfo());
  std::vector<std::string> names;
  auto tables = connection.query("select table_name from user_tables");
  while (tables->next()) {
    std::string name(tables->text(0));
    if (!IsRecycleBinName(dialect, name)) names.push_back(std::move(name));
  }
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
  const BoundStatement exists = OwnTableQuery(table);
  return connection.query(exists.text, exists.parameters)->next();
}

std::string ObjectTakingTableName(db::OdbcConnection& connection, const std::string& name) {
  const BoundStatement takers = NameTakerQuery(name);
  auto rows = connection.query(takers.text, takers.parameters);
  return rows->next() ? std::string(rows->text(0)) : std::string();
}

std::vector<TableComment> TableComments(db::OdbcConnection& connection) {
  const Dialect dialect = DialectOf(connection.serverInfo());
  std::vector<TableComment> comments;
  auto rows = connection.query("SELECT table_name, comments FROM user_tab_comments WHERE comments IS NOT NULL");
  while (rows->next()) {
    TableComment comment{std::string(rows->text(0)), std::string(rows->text(1))};
    if (!IsRecycleBinName(dialect, comment.table)) comments.push_back(std::move(comment));
  }
  return comments;
}

}  // namespace varnolt::oracle
