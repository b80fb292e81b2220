#include "join/server_join_sql.h"

#include <algorithm>
#include <stdexcept>

#include "core/key_pairs.h"
#include "core/text_case.h"
#include "oracle/identifier.h"
#include "oracle/key_comparison.h"
#include "oracle/schema_table.h"

namespace varnolt::join {
oracle::ServerColumn ServerColumnNamed(const ServerColumns& columns, const std::string& name) {
  const auto found = std::find_if(columns.begin(), columns.end(),
                                  [&](const oracle::ServerColumn& c) { return c.name == name; });
  return found == columns.end() ? oracle::ServerColumn(name) : *found;
}

std::string AliasedColumn(std::string_view alias, std::string_view column) {
  return std::string(alias) + "." + oracle::QuoteOracleName(column);
}

std::string ServerTextForm(oracle::Dialect dialect, std::string_view alias, const oracle::ServerColumn& column) {
  return "NULLIF(" + oracle::ServerTextExpression(dialect, column.type, AliasedColumn(alias, column.name)) + ", '')";
}

std::string ServerTableName(const JoinSide& side) { return oracle::QuoteTableName(side.owner, side.table); }

namespace {

// The name of the column that the inline view of a table adds to tell whether the join
// has a row of it: one neither table has.
std::string RowMark(const ServerJoinTables& join) {
  std::string mark = "VARNOLT_ROW";
  const auto taken = [&](const std::string& name) {
    for (const ServerColumns* side : {&join.columnsA, &join.columnsB})
      for (const oracle::ServerColumn& column : *side)
        if (core::ToLower(column.name) == core::ToLower(name)) return true;
    return false;
  };
  for (int n = 1; taken(mark); ++n) mark = "VARNOLT_ROW" + std::to_string(n);
  return mark;
}

// Whether the tables come as views with a row mark: only an indicator of a join that
// keeps the pairs needs one.
bool MarksRows(const ServerJoinTables& join) { return !join.options.indicator.empty() && core::KeepsMatched(join.kind); }

std::string TableSource(const ServerJoinTables& join, const JoinSide& side, std::string_view alias) {
  if (!MarksRows(join)) return ServerTableName(side) + " " + std::string(alias);
  return "(SELECT t.*, 1 AS " + oracle::QuoteOracleName(RowMark(join)) + " FROM " + ServerTableName(side) + " t) " +
         std::string(alias);
}

// One result column as the statements take it: raw, as the server holds it (typed, or
// grouped over the columns themselves), and as its text form, with the type that
// chooses the form of the raw value.
struct SelectItem {
  std::string raw;
  std::string text;
  std::string type;
};

SelectItem ItemOf(const ServerJoinTables& join, const core::PlannedColumn& planned) {
  const auto column = [&](std::string_view alias, const oracle::ServerColumn& c) {
    return SelectItem{AliasedColumn(alias, c.name), ServerTextForm(join.dialect, alias, c), c.type};
  };
  switch (planned.from) {
    case core::PlannedColumn::From::A: return column("a", join.columnsA.at(planned.index));
    case core::PlannedColumn::From::B: return column("b", join.columnsB.at(planned.index));
    case core::PlannedColumn::From::MergedKey: {
      const SelectItem a = column("a", ServerColumnNamed(join.columnsA, join.a.fields.at(planned.index)));
      const SelectItem b = column("b", ServerColumnNamed(join.columnsB, join.b.fields.at(planned.index)));
      const std::string text = "COALESCE(" + a.text + ", " + b.text + ")";
      // Keys of two types have no common raw value: their texts merge.
      if (join.values == db::ValueMode::Text && a.type != b.type) return {text, text, ""};
      return {"COALESCE(" + a.raw + ", " + b.raw + ")", text, a.type};
    }
    case core::PlannedColumn::From::Indicator: {
      std::string side = join.kind == JoinKind::AOnly ? "'a_only'" : "'b_only'";
      if (core::KeepsMatched(join.kind)) {
        const std::string mark = oracle::QuoteOracleName(RowMark(join));
        side = "CASE WHEN a." + mark + " IS NULL THEN 'b_only' WHEN b." + mark + " IS NULL THEN 'a_only' ELSE 'both' END";
      }
      return {side, side, ""};
    }
  }
  throw std::logic_error("A result column of no known source");
}

}  // namespace

std::string ServerKey(const ServerJoinTables& join, bool sideA, std::size_t pair) {
  const JoinSide& side = sideA ? join.a : join.b;
  return ServerKeyOf(join, pair, sideA ? "a" : "b",
                     ServerColumnNamed(sideA ? join.columnsA : join.columnsB, side.fields.at(pair)));
}

std::string ServerKeyOf(const ServerJoinTables& join, std::size_t pair, std::string_view alias,
                        const oracle::ServerColumn& column) {
  const bool typed = join.values == db::ValueMode::Typed;
  std::string key = typed && pair < join.sameKindPairs.size() && join.sameKindPairs[pair]
                        ? AliasedColumn(alias, column.name)
                        : ServerTextForm(join.dialect, alias, column);
  const bool text = !typed || (pair < join.textPairs.size() && join.textPairs[pair]);
  if (text) key = oracle::LooseKeyExpression(key, join.options.matching);
  return key;
}

std::string ServerKeysMatch(const ServerJoinTables& join) {
  core::CheckKeyPairs(join.a.fields.size(), join.b.fields.size());
  std::string condition;
  for (std::size_t i = 0; i < join.a.fields.size(); ++i) {
    if (i > 0) condition += " AND ";
    const bool text = join.values == db::ValueMode::Text || (i < join.textPairs.size() && join.textPairs[i]);
    condition += oracle::KeysEqual(join.dialect, ServerKey(join, true, i), ServerKey(join, false, i),
                                   join.options.matching.nullsMatch, text);
  }
  return condition;
}

std::string ServerJoinedTables(const ServerJoinTables& join) {
  // No AS before a table alias: Oracle refuses it.
  const std::string condition = ServerKeysMatch(join);
  return TableSource(join, join.a, "a") + " " + std::string(core::JoinWords(join.kind)) + " " +
         TableSource(join, join.b, "b") + " ON " + condition;
}

std::vector<core::PlannedColumn> ServerResultPlan(const ServerJoinTables& join) {
  const auto names = [](const ServerColumns& columns) {
    std::vector<std::string> list;
    for (const oracle::ServerColumn& column : columns) list.push_back(column.name);
    return list;
  };
  return core::PlanResultColumns(join.kind, join.options, names(join.columnsA), names(join.columnsB), join.a.fields,
                                 join.b.fields);
}

std::string ServerDistinctJoin(const ServerJoinTables& join) {
  std::string from;
  if (join.kind == JoinKind::AOnly || join.kind == JoinKind::BOnly) {
    const bool onlyA = join.kind == JoinKind::AOnly;
    from = ServerTableName(onlyA ? join.a : join.b) + (onlyA ? " a" : " b") + " WHERE NOT EXISTS (SELECT 1 FROM " +
           ServerTableName(onlyA ? join.b : join.a) + (onlyA ? " b" : " a") + " WHERE " + ServerKeysMatch(join) + ")";
  } else {
    from = ServerJoinedTables(join);
  }
  // Plain aliases keep the columns of a derived table apart whatever the names.
  std::vector<SelectItem> items;
  for (const core::PlannedColumn& planned : ServerResultPlan(join)) items.push_back(ItemOf(join, planned));
  const auto selectEach = [&](const auto& select) {
    std::string list;
    for (std::size_t i = 0; i < items.size(); ++i)
      list += (i > 0 ? ", " : "") + select(items[i], "c" + std::to_string(i + 1));
    return list;
  };
  if (join.values == db::ValueMode::Typed) {
    return "SELECT DISTINCT " + selectEach([](const SelectItem& item, const std::string& name) {
             return item.raw + " AS " + name;
           }) + " FROM " + from;
  }
  if (!oracle::DistinctOverColumns(join.dialect)) {
    return "SELECT DISTINCT " + selectEach([](const SelectItem& item, const std::string& name) {
             return item.text + " AS " + name;
           }) + " FROM " + from;
  }
  return "SELECT " +
         selectEach([&](const SelectItem& item, const std::string& name) {
           return ServerTextForm(join.dialect, "d", oracle::ServerColumn(name, item.type)) + " AS " + name;
         }) +
         " FROM (SELECT DISTINCT " +
         selectEach([](const SelectItem& item, const std::string& name) {
           return item.raw + " AS " + oracle::QuoteOracleName(name);
         }) +
         " FROM " + from + ") d";
}

}  // namespace varnolt::join
