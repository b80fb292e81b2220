#pragma once

#include <functional>
#include <string>
#include <vector>

namespace varnolt::join {

// The column names of the join result: each name loses its table qualifier, and a
// name already taken (ignoring case, suffixed names included) gets the suffix added.
// suffix is asked afresh for every duplicate; a suffixed name is not tested again.
std::vector<std::string> ResultColumnNames(const std::vector<std::string>& joinColumns,
                                           const std::function<std::string()>& suffix);

}  // namespace varnolt::join
