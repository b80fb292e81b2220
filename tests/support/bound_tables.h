#pragma once

#include <string>
#include <vector>

#include "join/bound_join.h"

namespace varnolt::test {

// Columns known by their names (and, where given, their types) alone, as a catalogue
// would list them: text that every run can carry.
inline std::vector<oracle::TableColumn> NamedColumns(const std::vector<std::string>& names,
                                                     const std::vector<std::string>& types = {}) {
  std::vector<oracle::TableColumn> columns;
  for (std::size_t i = 0; i < names.size(); ++i)
    columns.push_back({.name = names[i], .type = i < types.size() ? types[i] : "", .typeText = {}, .padded = false,
                       .typed = {}, .serverText = true});
  return columns;
}

// A text join of tables with these columns, bound as a server of that dialect binds it.
inline join::BoundJoin BoundText(const join::JoinDefinition& shape, const std::vector<oracle::TableColumn>& columnsA,
                                 const std::vector<oracle::TableColumn>& columnsB,
                                 oracle::Dialect dialect = oracle::Dialect::StandIn) {
  return join::BindTables(shape, columnsA, columnsB, dialect, dialect, oracle::TableUse::InServerRun);
}

}  // namespace varnolt::test
