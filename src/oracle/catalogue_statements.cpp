#include "oracle/catalogue_statements.h"

namespace varnolt::oracle {
namespace {

// "<column> = USER" for the user's own schema, else "<column> = ?" with the owner bound.
std::string OwnerIs(Dialect dialect, const std::string& column, const std::string& owner,
                    std::vector<db::Value>& parameters) {
  if (owner.empty()) return column + (dialect == Dialect::Oracle ? " = USER" : " = current_schema()");
  parameters.emplace_back(owner);
  return column + " = ?";
}

}  // namespace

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

BoundStatement ReadableColumnsQuery(const SchemaTable& table) {
  return {"SELECT column_name FROM all_tab_columns WHERE owner = ? AND table_name = ? ORDER BY column_id",
          {table.owner, table.table}};
}

BoundStatement ColumnTypesQuery(Dialect dialect, const SchemaTable& table) {
  BoundStatement statement;
  if (dialect == Dialect::Oracle) {
    statement.text =
        "SELECT column_name, data_type, data_type_owner, data_length, data_precision, data_scale, char_length,"
        " char_used FROM all_tab_columns WHERE " +
        OwnerIs(dialect, "owner", table.owner, statement.parameters) + " AND table_name = ? ORDER BY column_id";
  } else {
    statement.text =
        "SELECT a.attname, format_type(a.atttypid, a.atttypmod), t.typname FROM pg_attribute a"
        " JOIN pg_class c ON c.oid = a.attrelid JOIN pg_namespace n ON n.oid = c.relnamespace"
        " JOIN pg_type t ON t.oid = a.atttypid WHERE " +
        OwnerIs(dialect, "n.nspname", table.owner, statement.parameters) +
        " AND c.relname = ? AND a.attnum > 0 AND NOT a.attisdropped ORDER BY a.attnum";
  }
  statement.parameters.emplace_back(table.table);
  return statement;
}

}  // namespace varnolt::oracle
