#pragma once

#include <string>
#include <vector>

#include "core/login.h"
#include "core/yield.h"
#include "oracle/schema_table.h"
#include "staging/staged_columns.h"

namespace varnolt::oracle {

// How a copy takes the values.
enum class CopyValues {
  // Every column TEXT and every value its text form as the driver gives it; null and
  // empty values become NULL.
  AsText,
  // Every value as its type keeps it (a null stays null, the empty text stays empty), the
  // columns' server types recorded (recorded_types.h). A table with a column of a type
  // that cannot be kept is refused before a row is read.
  Typed,
};

// Copies every row of an Oracle table (of any schema the login may read) into a new
// staging table of the same column names and order, bar a column whose name SQLite
// cannot tell from an earlier one's (staging::StagedColumns). Replaces any staging table
// of that name; after a failure the staging file is as it was. Returns the columns, each
// with its server and its staging name.
std::vector<staging::StagedColumn> CopyTableToStaging(const core::Login& login, const SchemaTable& oracleTable,
                                                      const std::string& stagingTable, const std::string& path,
                                                      core::ThrottledYield& yield,
                                                      CopyValues values = CopyValues::AsText);

}  // namespace varnolt::oracle
