#include "oracle/catalogue_statements.h"

#include "oracle/standin_dialect.h"

namespace varnolt::oracle {

std::unique_ptr<db::Recordset> AskCatalogue(db::OdbcConnection& server, const BoundStatement& statement) {
  return server.query(statement.text, statement.parameters, db::OdbcConnection::TextParameters::Database);
}

std::string OwnerIs(const std::string& column, const std::string& owner, const std::string& ownSchema,
                    std::vector<db::Value>& parameters) {
  if (owner.empty()) return column + " = " + ownSchema;
  parameters.emplace_back(owner);
  return column + " = ?";
}

std::string OwnTableNamesQuery() { return "select table_name from user_tables"; }

std::string TableCommentsQuery() {
  return "SELECT table_name, comments FROM user_tab_comments WHERE comments IS NOT NULL";
}

BoundStatement OwnTableQuery(const std::string& table) {
  return {"SELECT 1 FROM user_tables WHERE table_name = ?", {table}};
}

BoundStatement NameTakerQuery(const std::string& name) {
  return {"SELECT object_type FROM user_objects WHERE object_name = ? AND object_type IN (?, ?, ?, ?, ?, ?, ?)",
          {name, "VIEW", "SYNONYM", "SEQUENCE", "PROCEDURE", "FUNCTION", "PACKAGE", "TYPE"}};
}

BoundStatement ReadableTableQuery(const SchemaTable& table) {
  return {"SELECT 1 FROM all_tables WHERE owner = ? AND table_name = ?", {table.owner, table.table}};
}

std::string SchemaNamesQuery(Dialect dialect) {
  if (dialect == Dialect::StandIn)
    return "SELECT owner FROM all_tables GROUP BY owner"
           " ORDER BY owner IN ('pg_catalog', 'information_schema', 'oracle_compat'), owner";
  return "SELECT t.owner FROM all_tables t LEFT JOIN all_users u ON u.username = t.owner WHERE t.dropped = 'NO'"
         " GROUP BY t.owner, u.oracle_maintained"
         " ORDER BY CASE WHEN u.oracle_maintained = 'Y' THEN 1 ELSE 0 END, t.owner";
}

BoundStatement SchemaTablesQuery(const std::string& owner) {
  return {"SELECT table_name FROM all_tables WHERE owner = ? ORDER BY table_name", {owner}};
}

BoundStatement ReadableColumnsQuery(const SchemaTable& table) {
  return {"SELECT column_name FROM all_tab_columns WHERE owner = ? AND table_name = ? ORDER BY column_id",
          {table.owner, table.table}};
}

BoundStatement ColumnTypesQuery(Dialect dialect, const SchemaTable& table) {
  if (dialect == Dialect::StandIn) return StandInColumnTypesQuery(table);
  BoundStatement statement;
  statement.text =
      "SELECT column_name, data_type, data_type_owner, data_length, data_precision, data_scale, char_length,"
      " char_used FROM all_tab_columns WHERE " +
      OwnerIs("owner", table.owner, "USER", statement.parameters) + " AND table_name = ? ORDER BY column_id";
  statement.parameters.emplace_back(table.table);
  return statement;
}

}  // namespace varnolt::oracle
