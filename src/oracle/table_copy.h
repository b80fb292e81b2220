#pragma once

#include <string>

#include "core/login.h"
#include "core/yield.h"

namespace varnolt::oracle {

// Copies every row of an Oracle table into a new staging table of the same column names
// and order, every column TEXT and every value its text form as the driver gives it; null
// and empty values become NULL. Replaces any staging table of that name; after a
// failure the staging file is as it was.
void CopyTableToStaging(const core::Login& login, const std::string& oracleTable, const std::string& stagingTable,
                        const std::string& path, core::ThrottledYield& yield);

}  // namespace varnolt::oracle
