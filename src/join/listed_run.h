#pragma once

#include <optional>

#include "db/statement_list.h"
#include "join/bound_join.h"
#include "join/join_definition.h"
#include "join/join_request.h"
#include "oracle/dialect.h"

namespace varnolt::join {

// Every statement that a run of the request (for a Run) or its preview (for a Count) sends
// once its tables are bound, in the order it sends them: those of the run's own steps,
// each made by the function its step sends it from. The servers' statements are spelt for
// `dialect` where one is given, whatever servers bound the join (their column types
// stay theirs). Opens nothing and writes nothing; the request's questions (the result's
// name, whether a table of that name may be replaced) are asked as the run asks them.
db::StatementList ListedStatements(const JoinRequest& request, const BoundJoin& join, DefinitionUse use,
                                   std::optional<oracle::Dialect> dialect = std::nullopt);

}  // namespace varnolt::join
