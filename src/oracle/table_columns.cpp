#include "oracle/table_columns.h"

#include "core/refusal.h"
#include "oracle/catalogue_statements.h"
#include "oracle/column_types.h"
#include "oracle/dialect.h"
#include "oracle/schema_table.h"
#include "oracle/standin_dialect.h"
#include "oracle/typed_columns.h"

namespace varnolt::oracle {
namespace {

std::optional<long long> NumberOrNone(const db::Recordset& row, int column) {
  if (row.isNull(column)) return std::nullopt;
  return std::stoll(std::string(row.text(column)));
}

std::string TextOrEmpty(const db::Recordset& row, int column) {
  return row.isNull(column) ? std::string() : std::string(row.text(column));
}

TableColumn OracleTableColumn(const db::Recordset& row) {
  return TableColumnOf(OracleColumn{.name = std::string(row.text(0)),
                                    .dataType = TextOrEmpty(row, 1),
                                    .typeOwner = TextOrEmpty(row, 2),
                                    .dataLength = NumberOrNone(row, 3).value_or(0),
                                    .precision = NumberOrNone(row, 4),
                                    .scale = NumberOrNone(row, 5),
                                    .charLength = NumberOrNone(row, 6).value_or(0),
                                    .charUsed = TextOrEmpty(row, 7)});
}

TableColumn StandInTableColumn(const db::Recordset& row) {
  const std::string name(row.text(0));
  const std::string type(row.text(1));
  const std::string base(row.text(2));
  return {.name = name,
          .type = type,
          .typeText = type,
          .padded = base == "bpchar",
          .typed = CarriedStandInColumn(name, type, base),
          // Its CAST to text ("\x00ff") is not the driver's text of it ("00ff"): the
          // stand-in joins bytes in the server no more than Oracle joins a BLOB.
          .serverText = base != "bytea"};
}

}  // namespace

TableColumn TableColumnOf(const OracleColumn& column) {
  return {.name = column.name,
          .type = column.dataType,
          .typeText = column.typeOwner.empty() ? column.dataType : column.typeOwner + "." + column.dataType,
          .padded = column.dataType == "CHAR" || column.dataType == "NCHAR",
          .typed = CarriedOracleColumn(column),
          .serverText = ServerCarriesAsText(column.dataType, column.typeOwner)};
}

std::vector<TableColumn> ReadTableColumns(db::OdbcConnection& server, const std::string& owner,
                                          const std::string& table) {
  const Dialect dialect = DialectOf(server.serverInfo());
  const BoundStatement types = ColumnTypesQuery(dialect, {owner, table});
  auto rows = AskCatalogue(server, types);
  std::vector<TableColumn> columns;
  while (rows->next()) columns.push_back(dialect == Dialect::Oracle ? OracleTableColumn(*rows) : StandInTableColumn(*rows));
  if (columns.empty()) {
    for (std::string& name : QueryColumnNames(server, owner, table))
      columns.push_back({.name = std::move(name), .type = {}, .typeText = {}, .padded = false, .typed = {}, .serverText = true});
  }
  return columns;
}

std::vector<std::string> NamesOf(const std::vector<TableColumn>& columns) {
  std::vector<std::string> names;
  for (const TableColumn& column : columns) names.push_back(column.name);
  return names;
}

void RefuseColumnsTheRunCannotCarry(const std::vector<TableColumn>& columns, const std::string& table,
                                    db::ValueMode mode, TableUse use) {
  if (mode == db::ValueMode::Typed) {
    if (columns.empty() || columns.front().type.empty())
      throw core::Refusal("The table " + table + " has no columns the catalogue knows of");
    for (const TableColumn& column : columns)
      if (!column.typed)
        throw core::Refusal("The column " + column.name + " of " + table + " is of type " + column.typeText +
                            ", which a result cannot keep typed; join these tables without --keep-types.");
  } else if (use == TableUse::InServerRun) {
    for (const TableColumn& column : columns)
      if (!column.serverText)
        throw core::Refusal("The column " + column.name + " of " + table + " is of type " + column.typeText +
                            ", which the server cannot join as text; join these tables without --in-server.");
  }
}

void RefuseColumnsTheRunCannotCarry(db::OdbcConnection& server, const std::string& owner, const std::string& table,
                                    db::ValueMode mode, TableUse use) {
  if (mode == db::ValueMode::Text && use != TableUse::InServerRun) return;
  RefuseColumnsTheRunCannotCarry(ReadTableColumns(server, owner, table), table, mode, use);
}

void RefuseKeysTheServerCannotCompare(const std::vector<TableColumn>& columns, const std::vector<std::string>& fields,
                                      const std::string& table, TableUse use) {
  for (const std::string& field : fields)
    for (const TableColumn& column : columns)
      if (column.name == field && !column.serverText)
        throw core::Refusal("The key field " + field + " of " + table + " is of type " + column.typeText +
                            ", which the server cannot compare; " +
                            (use == TableUse::Count ? "the join cannot be counted."
                             : use == TableUse::InServerRun ? "join these tables without --in-server."
                                                            : "its repeats cannot be found for --expect."));
}

std::vector<db::TypedColumn> TypedColumnsOf(const std::vector<TableColumn>& columns) {
  std::vector<db::TypedColumn> typed;
  for (const TableColumn& column : columns)
    if (column.typed) typed.push_back(*column.typed);
  return typed;
}

}  // namespace varnolt::oracle
