#include "join/bound_join.h"

#include <algorithm>

#include "core/refusal.h"
#include "core/result_plan.h"
#include "core/text_case.h"
#include "join/result_columns.h"
#include "oracle/merged_key_type.h"

namespace varnolt::join {
namespace {

plan::PlanSide SideOf(const JoinSide& side, const std::vector<oracle::TableColumn>& columns) {
  plan::PlanSide bound{.owner = side.owner, .table = side.table, .columns = {}, .keys = {}};
  for (const oracle::TableColumn& column : columns)
    bound.columns.push_back({.name = column.name, .type = column.type, .padded = column.padded});
  const std::vector<std::string> names = oracle::NamesOf(columns);
  for (const std::string& field : side.fields) {
    const auto at = std::find(names.begin(), names.end(), field);
    if (at == names.end()) throw core::Refusal("the table " + TableText(side) + " has no field " + field);
    bound.keys.push_back(static_cast<std::size_t>(at - names.begin()));
  }
  return bound;
}

plan::CompareAs CompareAsOf(const oracle::TableColumn& a, const oracle::TableColumn& b) {
  const auto kindOf = [](const oracle::TableColumn& column) {
    const db::ValueKind kind = column.typed ? column.typed->kind : db::ValueKind::Text;
    if (kind == db::ValueKind::Number || kind == db::ValueKind::Float) return plan::CompareAs::Number;
    if (kind == db::ValueKind::Date || kind == db::ValueKind::Timestamp) return plan::CompareAs::Date;
    return plan::CompareAs::Text;
  };
  const plan::CompareAs as = kindOf(a);
  return as == kindOf(b) ? as : plan::CompareAs::Text;
}

// The pairs a comparison compares: the columns of one name in both tables, letter case
// ignored, other than the keys, in A's order.
plan::Comparison ComparisonOf(const plan::JoinPlan& plan, const core::CompareOptions& options,
                              const std::vector<oracle::TableColumn>& columnsA,
                              const std::vector<oracle::TableColumn>& columnsB) {
  plan::Comparison comparison{.pairs = {}, .allRows = options.allRows};
  const auto isKey = [](const plan::PlanSide& side, std::size_t at) {
    return std::find(side.keys.begin(), side.keys.end(), at) != side.keys.end();
  };
  for (std::size_t a = 0; a < columnsA.size(); ++a) {
    if (isKey(plan.a, a)) continue;
    for (std::size_t b = 0; b < columnsB.size(); ++b) {
      if (isKey(plan.b, b) || core::ToLower(columnsA[a].name) != core::ToLower(columnsB[b].name)) continue;
      comparison.pairs.push_back({.a = a, .b = b, .as = CompareAsOf(columnsA[a], columnsB[b])});
      break;
    }
  }
  if (comparison.pairs.empty())
    throw core::Refusal("the tables " + plan.a.table + " and " + plan.b.table +
                        " have no column of one name to compare besides their keys");
  return comparison;
}

}  // namespace

BoundJoin BindJoin(db::OdbcConnection& serverA, db::OdbcConnection& serverB, const JoinDefinition& definition,
                   oracle::TableUse use) {
  const oracle::Dialect dialectA = oracle::DialectOf(serverA.serverInfo());
  const oracle::Dialect dialectB = &serverB == &serverA ? dialectA : oracle::DialectOf(serverB.serverInfo());
  return BindTables(definition, oracle::ReadTableColumns(serverA, definition.a.owner, definition.a.table),
                    oracle::ReadTableColumns(serverB, definition.b.owner, definition.b.table), dialectA, dialectB, use);
}

BoundJoin BindTables(const JoinDefinition& definition, const std::vector<oracle::TableColumn>& columnsA,
                     const std::vector<oracle::TableColumn>& columnsB, oracle::Dialect dialectA,
                     oracle::Dialect dialectB, oracle::TableUse use) {
  if (const auto refused = RefusedCombinationOf(definition, DefinitionUse::Run, dialectA == dialectB))
    throw core::Refusal(RefusalReason(*refused));
  BoundJoin join{.plan = {}, .dialectA = dialectA, .dialectB = dialectB, .typesA = {}, .typesB = {}};
  plan::JoinPlan& plan = join.plan;
  plan.kind = definition.kind;
  plan.values = definition.values;
  plan.a = SideOf(definition.a, columnsA);
  plan.b = SideOf(definition.b, columnsB);
  oracle::RefuseColumnsTheRunCannotCarry(columnsA, definition.a.table, definition.values, use);
  oracle::RefuseColumnsTheRunCannotCarry(columnsB, definition.b.table, definition.values, use);
  if (use != oracle::TableUse::StagingRun || definition.options.expect != core::Expectation::Any) {
    oracle::RefuseKeysTheServerCannotCompare(columnsA, definition.a.fields, definition.a.table, use);
    oracle::RefuseKeysTheServerCannotCompare(columnsB, definition.b.fields, definition.b.table, use);
  }
  std::vector<bool> sameKind, textual;
  if (definition.values == db::ValueMode::Typed) {
    join.typesA = oracle::TypedColumnsOf(columnsA);
    join.typesB = oracle::TypedColumnsOf(columnsB);
    sameKind = db::SameKindPairs(join.typesA, definition.a.fields, join.typesB, definition.b.fields);
    textual = db::TextKeyPairs(join.typesA, definition.a.fields, join.typesB, definition.b.fields);
  }
  plan.keys = plan::KeyConditions(plan.a, plan.b, definition.options.matching, definition.values, sameKind, textual);
  if (definition.options.compare) {
    // A comparison's columns begin with the merged keys; the compared ones follow.
    for (std::size_t pair = 0; pair < definition.a.fields.size(); ++pair)
      plan.columns.push_back({core::PlannedColumn::From::MergedKey, pair, definition.a.fields[pair]});
    plan.comparison = ComparisonOf(plan, *definition.options.compare, columnsA, columnsB);
    return join;
  }
  plan.columns = core::PlanResultColumns(definition.kind, definition.options, oracle::NamesOf(columnsA), oracle::NamesOf(columnsB),
                                         definition.a.fields, definition.b.fields);
  const bool merges = std::any_of(plan.columns.begin(), plan.columns.end(), [](const core::PlannedColumn& column) {
    return column.from == core::PlannedColumn::From::MergedKey;
  });
  if (definition.values == db::ValueMode::Typed && merges) {
    for (std::size_t pair = 0; pair < plan.keys.size(); ++pair)
      plan.merged.push_back(oracle::MergedKeyType(dialectA, join.typesA.at(plan.a.keys.at(pair)),
                                                  join.typesB.at(plan.b.keys.at(pair))));
  }
  return join;
}

std::vector<db::TypedColumn> ResultTypes(const BoundJoin& join) {
  if (join.plan.comparison) return ComparisonTypes(join.plan, join.typesA, join.typesB);
  return PlannedTypes(join.plan, join.typesA, join.typesB);
}

}  // namespace varnolt::join
