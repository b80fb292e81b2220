#include <gtest/gtest.h>

#include "join/result_columns.h"

namespace varnolt::join {
namespace {

using Names = std::vector<std::string>;

TEST(ResultColumnNames, SuffixesEveryNameAlreadyTakenIgnoringCase) {
  struct Case {
    Names joinColumns;
    Names expected;
  };
  const std::vector<Case> cases = {
      {{"DEPTNO", "DNAME", "DEPTNO", "LOC"}, {"DEPTNO", "DNAME", "DEPTNO1", "LOC"}},
      {{"Table1.DEPTNO", "Table2.DEPTNO"}, {"DEPTNO", "DEPTNO1"}},
      {{"Id", "ID", "id"}, {"Id", "ID1", "id1"}},
      {{"Ä", "ä"}, {"Ä", "ä1"}},
      // A suffixed name is not tested again, so it may repeat a name already stored.
      {{"ID", "ID1", "ID"}, {"ID", "ID1", "ID1"}},
      {{"a.b.c", "x.b.c"}, {"b.c", "b.c1"}},
      {{}, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ResultColumnNames(c.joinColumns, [] { return std::string("1"); }), c.expected);
  }
}

TEST(ResultColumnNames, ReadsTheSuffixAfreshForEachDuplicate) {
  int asked = 0;
  const auto suffix = [&asked] { return "_" + std::to_string(++asked); };
  EXPECT_EQ(ResultColumnNames({"K", "V", "K", "V", "W"}, suffix), (Names{"K", "V", "K_1", "V_2", "W"}));
  EXPECT_EQ(asked, 2);
  // An empty suffix leaves the two names equal.
  EXPECT_EQ(ResultColumnNames({"K", "K"}, [] { return std::string(); }), (Names{"K", "K"}));
}

}  // namespace
}  // namespace varnolt::join
