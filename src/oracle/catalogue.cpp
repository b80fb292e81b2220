#include "oracle/catalogue.h"

#include "oracle/catalogue_statements.h"
#include "oracle/dialect.h"
#include "oracle/identifier.h"
#include "oracle/oracle_connection.h"
#include "oracle/schema_table.h"

namespace varnolt::oracle {

std::vector<std::string> TableNames(const core::Login& login) {
  db::OdbcConnection connection = OpenOracle(login);
  return TableNames(connection);
}

std::vector<std::string> TableNames(db::OdbcConnection& connection) {
  const Dialect dialect = DialectOf(connection.serverInfo());
  std::vector<std::string> names;
  auto tables = connection.query(OwnTableNamesQuery());
  while (tables->next()) {
    std::string name(tables->text(0));
    if (!IsRecycleBinName(dialect, name)) names.push_back(std::move(name));
  }
  return names;
}

std::vector<std::string> SchemaNames(const core::Login& login) {
  db::OdbcConnection connection = OpenOracle(login);
  const Dialect dialect = DialectOf(connection.serverInfo());
  auto own = connection.query(dialect == Dialect::StandIn ? "SELECT current_schema()" : "SELECT USER FROM DUAL");
  std::vector<std::string> names;
  if (own->next()) names.emplace_back(own->text(0));
  auto owners = connection.query(SchemaNamesQuery(dialect));
  while (owners->next()) {
    if (names.empty() || owners->text(0) != names.front()) names.emplace_back(owners->text(0));
  }
  return names;
}

std::vector<std::string> TableNames(const core::Login& login, const std::string& owner) {
  if (owner.empty()) return TableNames(login);
  db::OdbcConnection connection = OpenOracle(login);
  const Dialect dialect = DialectOf(connection.serverInfo());
  const BoundStatement tables = SchemaTablesQuery(owner);
  auto rows = AskCatalogue(connection, tables);
  std::vector<std::string> names;
  while (rows->next()) {
    std::string name(rows->text(0));
    if (!IsRecycleBinName(dialect, name)) names.push_back(std::move(name));
  }
  return names;
}

std::vector<std::string> TableColumnNames(const core::Login& login, const std::string& owner,
                                          const std::string& table) {
  if (owner.empty()) return TableColumnNames(login, table);
  db::OdbcConnection connection = OpenOracle(login);
  return ReadableColumnNames(connection, {owner, table});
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
  return AskCatalogue(connection, exists)->next();
}

std::string ObjectTakingTableName(db::OdbcConnection& connection, const std::string& name) {
  const BoundStatement takers = NameTakerQuery(name);
  auto rows = AskCatalogue(connection, takers);
  return rows->next() ? std::string(rows->text(0)) : std::string();
}

std::vector<TableComment> TableComments(db::OdbcConnection& connection) {
  const Dialect dialect = DialectOf(connection.serverInfo());
  std::vector<TableComment> comments;
  auto rows = connection.query(TableCommentsQuery());
  while (rows->next()) {
    TableComment comment{std::string(rows->text(0)), std::string(rows->text(1))};
    if (!IsRecycleBinName(dialect, comment.table)) comments.push_back(std::move(comment));
  }
  return comments;
}

}  // namespace varnolt::oracle
