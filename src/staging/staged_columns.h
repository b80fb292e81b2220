#pragma once

#include <string>
#include <vector>

namespace varnolt::staging {

// A server column as a staging table holds it. The server keeps quoted names apart that
// differ only in case ("name" and "Name"); SQLite's names ignore ASCII case, so such a
// column is staged under a name of its own.
struct StagedColumn {
  std::string serverName;
  std::string stagingName;

  bool operator==(const StagedColumn&) const = default;
};

// The staging names of a table's columns, in column order: a column keeps its name
// unless an earlier column has it (ignoring ASCII case, as SQLite does); such a column
// takes its name followed by the first number from 2 on that gives a name no column has.
std::vector<StagedColumn> StagedColumns(const std::vector<std::string>& serverNames);

// The staging names of the server columns named, in the order named. A name no column has
// stands as it is, so that the staging engine names it as missing in its own words.
std::vector<std::string> StagingNames(const std::vector<StagedColumn>& columns,
                                      const std::vector<std::string>& serverNames);

// The server names of the columns of both tables, A's then B's.
std::vector<std::string> ServerNames(const std::vector<StagedColumn>& columnsA,
                                     const std::vector<StagedColumn>& columnsB);

}  // namespace varnolt::staging
