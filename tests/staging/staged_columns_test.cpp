#include <gtest/gtest.h>

#include "staging/staged_columns.h"

namespace varnolt::staging {

void PrintTo(const StagedColumn& column, std::ostream* out) {
  *out << "{" << column.serverName << " as " << column.stagingName << "}";
}

namespace {

using Names = std::vector<std::string>;

Names StagingNamesOf(const Names& serverNames) {
  Names names;
  for (const StagedColumn& column : StagedColumns(serverNames)) names.push_back(column.stagingName);
  return names;
}

TEST(StagedColumns, KeepsEveryNameSqliteTellsApartAndNumbersTheOthers) {
  const struct {
    const char* label;
    Names server, staging;
  } cases[] = {
      {"names apart stay as they are", {"ID", "Name", "lower_case", "a\"b", "c`d"},
       {"ID", "Name", "lower_case", "a\"b", "c`d"}},
      {"the second of two names alike but for case", {"name", "Name"}, {"name", "Name2"}},
      {"three alike", {"name", "Name", "NAME"}, {"name", "Name2", "NAME3"}},
      {"a later column's own name is never taken", {"a", "A", "A2"}, {"a", "A3", "A2"}},
      {"numbered names alike too", {"x", "X", "x2", "X2"}, {"x", "X3", "x2", "X22"}},
      // SQLite folds only ASCII letters: these are two names to it.
      {"letters beyond ASCII", {"Ä", "ä"}, {"Ä", "ä"}},
      {"no columns", {}, {}},
  };
  for (const auto& c : cases) EXPECT_EQ(StagingNamesOf(c.server), c.staging) << c.label;
}

TEST(StagedColumns, KeepsTheServerNamesAndFindsEachColumnByIt) {
  const std::vector<StagedColumn> a = StagedColumns({"name", "Name", "K"});
  EXPECT_EQ(a, (std::vector<StagedColumn>{{"name", "name"}, {"Name", "Name2"}, {"K", "K"}}));
  // A name no column has stands as it is, for the staging engine to name as missing.
  EXPECT_EQ(StagingNames(a, {"Name", "name", "K", "NAME", "missing"}),
            (Names{"Name2", "name", "K", "NAME", "missing"}));
  EXPECT_EQ(ServerNames(a, StagedColumns({"k", "K"})), (Names{"name", "Name", "K", "k", "K"}));
}

}  // namespace
}  // namespace varnolt::staging
