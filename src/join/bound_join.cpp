#include "join/bound_join.h"

#include <algorithm>

#include "core/refusal.h"
#include "core/result_plan.h"
#include "join/result_columns.h"

namespace varnolt::join {
namespace {

std::string TableText(const JoinSide& side) { return side.owner.empty() ? side.table : side.owner + "." + side.table; }

std::vector<std::string> NamesOf(const std::vector<oracle::TableColumn>& columns) {
  std::vector<std::string> names;
  for (const oracle::TableColumn& column : columns) names.push_back(column.name);
  return names;
}

plan::PlanSide SideOf(const JoinSide& side, const std::vector<oracle::TableColumn>& columns) {
  plan::PlanSide bound{.owner = side.owner, .table = side.table, .columns = {}, .keys = {}};
  for (const oracle::TableColumn& column : columns)
    bound.columns.push_back({.name = column.name, .type = column.type, .padded = column.padded});
  const std::vector<std::string> names = NamesOf(columns);
  for (const std::string& field : side.fields) {
    const auto at = std::find(names.begin(), names.end(), field);
    if (at == names.end()) throw core::Refusal("the table " + TableText(side) + " has no field " + field);
    bound.keys.push_back(static_cast<std::size_t>(at - names.begin()));
  }
  return bound;
}

}  // namespace

JoinShape ShapeOf(const JoinRequest& request) {
  return {.a = request.a, .b = request.b, .kind = request.kind, .options = request.options, .values = request.values};
}

BoundJoin BindJoin(db::OdbcConnection& serverA, db::OdbcConnection& serverB, const JoinShape& shape,
                   oracle::ValuesMadeBy madeBy) {
  const oracle::Dialect dialectA = oracle::DialectOf(serverA.serverInfo());
  const oracle::Dialect dialectB = &serverB == &serverA ? dialectA : oracle::DialectOf(serverB.serverInfo());
  return BindTables(shape, oracle::ReadTableColumns(serverA, shape.a.owner, shape.a.table),
                    oracle::ReadTableColumns(serverB, shape.b.owner, shape.b.table), dialectA, dialectB, madeBy);
}

BoundJoin BindTables(const JoinShape& shape, const std::vector<oracle::TableColumn>& columnsA,
                     const std::vector<oracle::TableColumn>& columnsB, oracle::Dialect dialectA,
                     oracle::Dialect dialectB, oracle::ValuesMadeBy madeBy) {
  if (shape.values == db::ValueMode::Typed && dialectA != dialectB)
    throw core::Refusal("typed values need both tables on one kind of server: the types of " + TableText(shape.b) +
                        " are not those of the server the result goes to");
  BoundJoin join{.plan = {}, .dialectA = dialectA, .dialectB = dialectB, .typesA = {}, .typesB = {}};
  plan::JoinPlan& plan = join.plan;
  plan.kind = shape.kind;
  plan.values = shape.values;
  plan.a = SideOf(shape.a, columnsA);
  plan.b = SideOf(shape.b, columnsB);
  oracle::RefuseColumnsTheRunCannotCarry(columnsA, shape.a.table, shape.values, madeBy);
  oracle::RefuseColumnsTheRunCannotCarry(columnsB, shape.b.table, shape.values, madeBy);
  std::vector<bool> sameKind, textual;
  if (shape.values == db::ValueMode::Typed) {
    join.typesA = oracle::TypedColumnsOf(columnsA);
    join.typesB = oracle::TypedColumnsOf(columnsB);
    sameKind = db::SameKindPairs(join.typesA, shape.a.fields, join.typesB, shape.b.fields);
    textual = db::TextKeyPairs(join.typesA, shape.a.fields, join.typesB, shape.b.fields);
  }
  plan.keys = plan::KeyConditions(plan.a, plan.b, shape.options.matching, shape.values, sameKind, textual);
  plan.columns = core::PlanResultColumns(shape.kind, shape.options, NamesOf(columnsA), NamesOf(columnsB),
                                         shape.a.fields, shape.b.fields);
  return join;
}

std::vector<db::TypedColumn> ResultTypes(const BoundJoin& join) {
  std::vector<std::string> fieldsA;
  for (std::size_t pair = 0; pair < join.plan.a.keys.size(); ++pair) fieldsA.push_back(join.plan.a.key(pair).name);
  return PlannedTypes(join.plan.columns, join.typesA, join.typesB, fieldsA);
}

}  // namespace varnolt::join
