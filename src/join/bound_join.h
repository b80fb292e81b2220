#pragma once

#include <vector>

#include "core/join_kind.h"
#include "core/join_options.h"
#include "db/odbc_connection.h"
#include "db/value_kind.h"
#include "db/value_mode.h"
#include "join/join_definition.h"
#include "oracle/dialect.h"
#include "oracle/table_columns.h"
#include "plan/join_plan.h"

namespace varnolt::join {

// A join bound to its tables: each table's columns and types read once from the server
// that holds it, the request checked against them, and the plan that every statement of
// the run, the preview and the key check is made from. Nothing after binding reads the
// catalogue again.
struct BoundJoin {
  // By the servers' own table and column names.
  plan::JoinPlan plan;
  // The dialects of the servers that hold A (and takes the result) and B.
  oracle::Dialect dialectA = {};
  oracle::Dialect dialectB = {};
  // In a typed run, each table's columns as the result keeps them; empty in a text run.
  std::vector<db::TypedColumn> typesA, typesB;
};

// Reads table A with serverA and B with serverB (the same connection when one login
// reads both) and binds the join for its use. Throws core::Refusal, its text the whole
// reason, for a key field or chosen column the table lacks, a column the use cannot carry
// (typed, or as text the server joins), a key field the server cannot compare where it
// compares the keys (the use, or the key check of --expect), or a combination the
// definition refuses (RefusedCombinationOf).
BoundJoin BindJoin(db::OdbcConnection& serverA, db::OdbcConnection& serverB, const JoinDefinition& definition,
                   oracle::TableUse use);

// Binds the join to tables whose columns are known, as BindJoin does once it has read them.
BoundJoin BindTables(const JoinDefinition& definition, const std::vector<oracle::TableColumn>& columnsA,
                     const std::vector<oracle::TableColumn>& columnsB, oracle::Dialect dialectA,
                     oracle::Dialect dialectB, oracle::TableUse use);

// The result's column types of a typed run, in the plan's order.
std::vector<db::TypedColumn> ResultTypes(const BoundJoin& join);

}  // namespace varnolt::join
