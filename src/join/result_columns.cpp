#include "join/result_columns.h"

#include <cstddef>
#include <map>
#include <unordered_set>
#include <utility>

#include "core/text_case.h"
#include "join/field_helpers.h"

namespace varnolt::join {

std::vector<std::string> ResultColumnNames(const std::vector<std::string>& joinColumns,
                                           const std::function<std::string()>& suffix) {
  std::vector<std::string> names;
  names.reserve(joinColumns.size());
  // The names so far, lower-cased, and for a name and a suffix the longest name made of
  // them so far: every shorter one is taken, so the next duplicate goes on from it. A run
  // of duplicates thus costs no more than its names' length.
  std::unordered_set<std::string> taken;
  std::map<std::pair<std::string, std::string>, std::string> longest;
  for (const std::string& column : joinColumns) {
    std::string base = StripTableQualifier(column);
    if (taken.count(core::ToLower(base))) {
      // Once suffixed, the name may still be taken (X beside X1 with the suffix 1).
      const std::string added = suffix();
      std::string& name = longest.try_emplace({base, added}, base).first->second;
      name += added;
      while (!added.empty() && taken.count(core::ToLower(name))) name += added;
      base = name;
    }
    taken.insert(core::ToLower(base));
    names.push_back(std::move(base));
  }
  return names;
}

std::vector<db::TypedColumn> PlannedTypes(const plan::JoinPlan& plan, const std::vector<db::TypedColumn>& typesA,
                                          const std::vector<db::TypedColumn>& typesB) {
  std::vector<db::TypedColumn> types;
  for (const core::PlannedColumn& column : plan.columns) {
    switch (column.from) {
      case core::PlannedColumn::From::A: types.push_back(typesA.at(column.index)); break;
      case core::PlannedColumn::From::B: types.push_back(typesB.at(column.index)); break;
      case core::PlannedColumn::From::MergedKey: {
        const plan::MergedKey& merged = plan.merged.at(column.index);
        types.push_back({column.name, merged.type, merged.kind});
        break;
      }
      case core::PlannedColumn::From::Indicator:
        // VARCHAR is a text type of the same name on either server.
        types.push_back({column.name, "VARCHAR(6)", db::ValueKind::Text});
        break;
    }
  }
  return types;
}

namespace {

constexpr const char* kStatusColumn = "STATUS";

}  // namespace

std::vector<std::string> ComparisonColumnNames(const plan::JoinPlan& plan, const std::function<std::string()>& suffix) {
  std::vector<std::string> names;
  for (std::size_t pair = 0; pair < plan.a.keys.size(); ++pair) names.push_back(plan.a.key(pair).name);
  const std::size_t status = names.size();
  for (const plan::ComparedPair& pair : plan.comparison.value().pairs) {
    names.push_back(plan.a.columns.at(pair.a).name);
    names.push_back(plan.b.columns.at(pair.b).name);
    names.push_back(plan.a.columns.at(pair.a).name + "_CHANGED");
  }
  names.push_back(kStatusColumn);
  names = ResultColumnNames(names, suffix);
  std::string statusName = std::move(names.back());
  names.pop_back();
  names.insert(names.begin() + static_cast<std::ptrdiff_t>(status), std::move(statusName));
  return names;
}

std::vector<db::TypedColumn> ComparisonTypes(const plan::JoinPlan& plan, const std::vector<db::TypedColumn>& typesA,
                                             const std::vector<db::TypedColumn>& typesB) {
  std::vector<db::TypedColumn> types;
  // The merged keys as a join's: the type that holds both keys' values.
  for (std::size_t pair = 0; pair < plan.a.keys.size(); ++pair) {
    const plan::MergedKey& merged = plan.merged.at(pair);
    types.push_back({plan.a.key(pair).name, merged.type, merged.kind});
  }
  // VARCHAR is a text type of the same name on either server.
  types.push_back({kStatusColumn, "VARCHAR(7)", db::ValueKind::Text});
  for (const plan::ComparedPair& pair : plan.comparison.value().pairs) {
    types.push_back(typesA.at(pair.a));
    types.push_back(typesB.at(pair.b));
    types.push_back({typesA.at(pair.a).name + "_CHANGED", "VARCHAR(1)", db::ValueKind::Text});
  }
  return types;
}

}  // namespace varnolt::join
