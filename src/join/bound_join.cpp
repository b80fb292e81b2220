#include "join/bound_join.h"

#include <algorithm>
#include <optional>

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

bool IsFloat(const oracle::TableColumn& column) { return column.typed && column.typed->kind == db::ValueKind::Float; }

// Where the side's column of that name stands (letter case ignored); nothing where it has none.
std::optional<std::size_t> ColumnAt(const plan::PlanSide& side, const std::string& name) {
  for (std::size_t i = 0; i < side.columns.size(); ++i)
    if (core::ToLower(side.columns[i].name) == core::ToLower(name)) return i;
  return std::nullopt;
}

// The pairs a comparison compares: the columns given as pairs, then the columns of one
// name in both tables (letter case ignored) other than the keys, the ones left out and
// those paired already, in A's order.
plan::Comparison ComparisonOf(const plan::JoinPlan& plan, const JoinDefinition& definition,
                              const std::vector<oracle::TableColumn>& columnsA,
                              const std::vector<oracle::TableColumn>& columnsB) {
  const core::CompareOptions& options = *definition.options.compare;
  const auto tableOf = [&](const plan::PlanSide& side) { return TableText(&side == &plan.a ? definition.a : definition.b); };
  plan::Comparison comparison{.pairs = {},
                              .allRows = options.allRows,
                              .values = options.values,
                              .relativeTolerance = options.relativeTolerance};
  const auto isKey = [](const plan::PlanSide& side, std::size_t at) {
    return std::find(side.keys.begin(), side.keys.end(), at) != side.keys.end();
  };
  // A column a flag names: one of that table, and not a key.
  const auto named = [&](const plan::PlanSide& side, const std::string& name, const char* flag) {
    const std::optional<std::size_t> at = ColumnAt(side, name);
    if (!at) throw core::Refusal(std::string(flag) + " names " + name + ", which the table " + tableOf(side) + " does not have");
    if (isKey(side, *at)) throw core::Refusal(std::string(flag) + " names " + name + ", a key of the table " + tableOf(side));
    return *at;
  };
  std::vector<bool> ignoredA(columnsA.size()), ignoredB(columnsB.size());
  for (const std::string& name : options.ignored) {
    const std::optional<std::size_t> a = ColumnAt(plan.a, name), b = ColumnAt(plan.b, name);
    if (!a && !b)
      throw core::Refusal("--ignore-column names " + name + ", which neither " + tableOf(plan.a) + " nor " + tableOf(plan.b) +
                          " has");
    if (a) ignoredA[*a] = true;
    if (b) ignoredB[*b] = true;
  }
  std::vector<std::pair<std::size_t, std::size_t>> found;
  for (const auto& [nameA, nameB] : options.pairs)
    found.emplace_back(named(plan.a, nameA, "--pair"), named(plan.b, nameB, "--pair"));
  const auto pairedA = [&](std::size_t a) {
    return std::any_of(found.begin(), found.end(), [&](const auto& p) { return p.first == a; });
  };
  const auto pairedB = [&](std::size_t b) {
    return std::any_of(found.begin(), found.end(), [&](const auto& p) { return p.second == b; });
  };
  std::vector<std::pair<std::size_t, std::size_t>> byName;
  for (std::size_t a = 0; a < columnsA.size(); ++a) {
    if (isKey(plan.a, a) || ignoredA[a] || pairedA(a)) continue;
    for (std::size_t b = 0; b < columnsB.size(); ++b) {
      if (isKey(plan.b, b) || ignoredB[b] || pairedB(b) ||
          core::ToLower(columnsA[a].name) != core::ToLower(columnsB[b].name))
        continue;
      byName.emplace_back(a, b);
      break;
    }
  }
  found.insert(found.end(), byName.begin(), byName.end());
  std::sort(found.begin(), found.end());
  for (const auto& [a, b] : found) {
    const plan::CompareAs as = CompareAsOf(columnsA[a], columnsB[b]);
    comparison.pairs.push_back({.a = a,
                                .b = b,
                                .as = as,
                                .floating = as == plan::CompareAs::Number && (IsFloat(columnsA[a]) || IsFloat(columnsB[b]))});
  }
  if (comparison.pairs.empty())
    throw core::Refusal("the tables " + plan.a.table + " and " + plan.b.table +
                        " have no column of one name to compare besides their keys");
  const auto notCompared = [&](const plan::PlanSide& side, const std::vector<bool>& ignored, bool sideA) {
    std::vector<std::string> names;
    for (std::size_t i = 0; i < side.columns.size(); ++i) {
      const bool compared = std::any_of(found.begin(), found.end(), [&](const auto& p) { return (sideA ? p.first : p.second) == i; });
      if (!isKey(side, i) && !ignored[i] && !compared) names.push_back(side.columns[i].name);
    }
    return names;
  };
  comparison.onlyInA = notCompared(plan.a, ignoredA, true);
  comparison.onlyInB = notCompared(plan.b, ignoredB, false);
  for (const auto& named : options.tolerances) {
    const std::string& name = named.first;
    const std::string& tolerance = named.second;
    if (name.empty()) {
      for (plan::ComparedPair& pair : comparison.pairs)
        if (pair.as == plan::CompareAs::Number && pair.tolerance.empty()) pair.tolerance = tolerance;
      continue;
    }
    const auto compared = std::find_if(comparison.pairs.begin(), comparison.pairs.end(), [&](const plan::ComparedPair& pair) {
      return core::ToLower(columnsA[pair.a].name) == core::ToLower(name);
    });
    if (compared == comparison.pairs.end() || compared->as != plan::CompareAs::Number)
      throw core::Refusal("--tolerance names " + name + ", which is no compared column of numbers in " + tableOf(plan.a));
    compared->tolerance = tolerance;
  }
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
    plan.comparison = ComparisonOf(plan, definition, columnsA, columnsB);
  } else {
    plan.columns = core::PlanResultColumns(definition.kind, definition.options, oracle::NamesOf(columnsA),
                                           oracle::NamesOf(columnsB), definition.a.fields, definition.b.fields);
  }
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
