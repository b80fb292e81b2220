#include "staging/staged_columns.h"

#include <algorithm>
#include <unordered_set>

namespace varnolt::staging {
namespace {

// A name as SQLite compares names: ASCII letters without case, every other byte as it is.
std::string Folded(std::string name) {
  for (char& c : name) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return name;
}

}  // namespace

std::vector<StagedColumn> StagedColumns(const std::vector<std::string>& serverNames) {
  // Every column's own name is reserved first, so that a renamed column never takes the
  // name of a later one.
  std::unordered_set<std::string> taken;
  std::vector<bool> keeps;
  for (const std::string& name : serverNames) keeps.push_back(taken.insert(Folded(name)).second);
  std::vector<StagedColumn> columns;
  for (std::size_t i = 0; i < serverNames.size(); ++i) {
    std::string staging = serverNames[i];
    if (!keeps[i]) {
      int number = 2;
      while (!taken.insert(Folded(serverNames[i] + std::to_string(number))).second) ++number;
      staging += std::to_string(number);
    }
    columns.push_back({serverNames[i], std::move(staging)});
  }
  return columns;
}

std::vector<std::string> StagingNames(const std::vector<StagedColumn>& columns,
                                      const std::vector<std::string>& serverNames) {
  std::vector<std::string> names;
  for (const std::string& name : serverNames) {
    const auto found = std::find_if(columns.begin(), columns.end(),
                                    [&](const StagedColumn& column) { return column.serverName == name; });
    names.push_back(found == columns.end() ? name : found->stagingName);
  }
  return names;
}

std::vector<std::string> ServerNames(const std::vector<StagedColumn>& columnsA,
                                     const std::vector<StagedColumn>& columnsB) {
  std::vector<std::string> names;
  for (const auto* columns : {&columnsA, &columnsB}) {
    for (const StagedColumn& column : *columns) names.push_back(column.serverName);
  }
  return names;
}

}  // namespace varnolt::staging
