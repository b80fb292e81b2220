#pragma once

#include <functional>
#include <string>
#include <vector>

namespace varnolt::join {

// The column names of the join result: each name loses its table qualifier, and a
// name already taken (ignoring case, suffixed names included) gets the suffix added,
// again and again until the name is free. suffix is asked once for every duplicate;
// an empty answer leaves the name as it was.
std::vector<std::string> ResultColumnNames(const std::vector<std::string>& joinColumns,
                                           const std::function<std::string()>& suffix);

}  // namespace varnolt::join
