#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "core/join_kind.h"
#include "core/join_options.h"

namespace varnolt::core {

// One column of a join's result, before the suffix rule names it: where its values come
// from, and the name it starts from.
struct PlannedColumn {
  enum class From {
    A,          // column `index` of table A
    B,          // column `index` of table B
    MergedKey,  // key pair `index`: A's value where A has the row, else B's
    Indicator,  // "both", "a_only" or "b_only"
  };
  From from = From::A;
  std::size_t index = 0;
  std::string name;

  bool operator==(const PlannedColumn&) const = default;
};

// The result's columns, in order: the columns of each side the kind keeps (A's, then
// B's), every one in table order or, when the options choose a side's columns, its key
// fields and then the chosen ones in the order given; merged keys in place of A's key
// fields, B's left out; the indicator last. Throws core::Refusal naming a chosen column
// the table lacks.
std::vector<PlannedColumn> PlanResultColumns(JoinKind kind, const JoinOptions& options,
                                             const std::vector<std::string>& columnsA,
                                             const std::vector<std::string>& columnsB,
                                             const std::vector<std::string>& fieldsA,
                                             const std::vector<std::string>& fieldsB);

// The names the plan starts from, in its order.
std::vector<std::string> PlannedNames(const std::vector<PlannedColumn>& plan);

// Whether each side's columns come out every one, in table order, with nothing added:
// the result of SELECT * over the join.
bool EveryColumnAsItIs(JoinKind kind, const JoinOptions& options);

}  // namespace varnolt::core
