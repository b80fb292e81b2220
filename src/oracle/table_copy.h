#pragma once

#include <string>

#include "core/login.h"
#include "core/yield.h"
#include "oracle/schema_table.h"

namespace varnolt::oracle {

// Copies every row of an Oracle table (of any schema the login may read) into a new staging table of the same column names
// and order, every column TEXT and every value its text form as the driver gives it; null
// and empty values become NULL. Replaces any staging table of that name; after a
// failure the staging file is as it was.
void CopyTableToStaging(const core::Login& login, const SchemaTable& oracleTable, const std::string& stagingTable,
                        const std::string& path, core::ThrottledYield& yield);

}  // namespace varnolt::oracle
