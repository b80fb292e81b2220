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

}  // namespace varnolt::join
