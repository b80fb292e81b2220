#include "core/result_plan.h"

#include <algorithm>

#include "core/refusal.h"

namespace varnolt::core {
namespace {

std::size_t PositionOf(const std::vector<std::string>& names, const std::string& name) {
  return static_cast<std::size_t>(std::find(names.begin(), names.end(), name) - names.begin());
}

// The positions of a side's columns in the result: every one, or its keys and the chosen.
std::vector<std::size_t> SideColumns(const std::vector<std::string>& columns, const std::vector<std::string>& fields,
                                     const std::vector<std::string>& chosen, const char* side) {
  std::vector<std::size_t> positions;
  if (chosen.empty()) {
    for (std::size_t i = 0; i < columns.size(); ++i) positions.push_back(i);
    return positions;
  }
  const auto add = [&](const std::string& name) {
    const std::size_t at = PositionOf(columns, name);
    if (at == columns.size()) throw Refusal(std::string("table ") + side + " has no column " + name);
    if (std::find(positions.begin(), positions.end(), at) == positions.end()) positions.push_back(at);
  };
  for (const std::string& field : fields) add(field);
  for (const std::string& name : chosen) add(name);
  return positions;
}

}  // namespace

std::vector<PlannedColumn> PlanResultColumns(JoinKind kind, const JoinOptions& options,
                                             const std::vector<std::string>& columnsA,
                                             const std::vector<std::string>& columnsB,
                                             const std::vector<std::string>& fieldsA,
                                             const std::vector<std::string>& fieldsB) {
  // Merged keys need both sides' rows; an anti join has one side's alone.
  const bool merge = options.mergeKeys && HasColumnsOfA(kind) && HasColumnsOfB(kind);
  std::vector<PlannedColumn> plan;
  if (HasColumnsOfA(kind)) {
    for (std::size_t at : SideColumns(columnsA, fieldsA, options.columnsA, "A")) {
      const std::size_t key = PositionOf(fieldsA, columnsA[at]);
      if (merge && key < fieldsA.size()) {
        plan.push_back({PlannedColumn::From::MergedKey, key, columnsA[at]});
      } else {
        plan.push_back({PlannedColumn::From::A, at, columnsA[at]});
      }
    }
  }
  if (HasColumnsOfB(kind)) {
    for (std::size_t at : SideColumns(columnsB, fieldsB, options.columnsB, "B")) {
      if (merge && PositionOf(fieldsB, columnsB[at]) < fieldsB.size()) continue;
      plan.push_back({PlannedColumn::From::B, at, columnsB[at]});
    }
  }
  if (!options.indicator.empty()) plan.push_back({PlannedColumn::From::Indicator, 0, options.indicator});
  return plan;
}

std::vector<std::string> PlannedNames(const std::vector<PlannedColumn>& plan) {
  std::vector<std::string> names;
  for (const PlannedColumn& column : plan) names.push_back(column.name);
  return names;
}

bool EveryColumnAsItIs(JoinKind kind, const JoinOptions& options) {
  return HasColumnsOfA(kind) && HasColumnsOfB(kind) && options.indicator.empty() && !options.mergeKeys &&
         options.columnsA.empty() && options.columnsB.empty();
}

}  // namespace varnolt::core
