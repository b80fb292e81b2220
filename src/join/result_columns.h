#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/result_plan.h"
#include "db/value_kind.h"
#include "plan/join_plan.h"

namespace varnolt::join {

// The column names of the join result: each name loses its table qualifier, and a
// name already taken (ignoring case, suffixed names included) gets the suffix added,
// again and again until the name is free. suffix is asked once for every duplicate;
// an empty answer leaves the name as it was.
std::vector<std::string> ResultColumnNames(const std::vector<std::string>& joinColumns,
                                           const std::function<std::string()>& suffix);

// The types of a typed result's planned columns, given each table's column types in
// column order: each column its own, a merged key the type the plan merges it into, the
// indicator a short text.
std::vector<db::TypedColumn> PlannedTypes(const plan::JoinPlan& plan, const std::vector<db::TypedColumn>& typesA,
                                          const std::vector<db::TypedColumn>& typesB);

// The column names of a comparison's result (plan.comparison), in the order of its rows
// (plan::ComparisonRows): the keys as A names them, STATUS, then for each compared pair
// A's name, B's and A's with _CHANGED. Names are made free as ResultColumnNames makes
// them, STATUS last, as a join's which-side column is.
std::vector<std::string> ComparisonColumnNames(const plan::JoinPlan& plan, const std::function<std::string()>& suffix);

// The types of a typed comparison's result, in the same order, from each side's types.
std::vector<db::TypedColumn> ComparisonTypes(const plan::JoinPlan& plan, const std::vector<db::TypedColumn>& typesA,
                                             const std::vector<db::TypedColumn>& typesB);

}  // namespace varnolt::join
