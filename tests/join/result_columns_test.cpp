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
      {{"Id", "ID", "id"}, {"Id", "ID1", "id11"}},
      {{"Ä", "ä"}, {"Ä", "ä1"}},
      // A suffixed name that is taken too gets the suffix again, until it is free.
      {{"ID", "ID1", "ID"}, {"ID", "ID1", "ID11"}},
      {{"X", "X1", "X", "X1"}, {"X", "X1", "X11", "X111"}},
      {{"Table1.X", "Table1.x1", "Table2.X", "Table2.X1"}, {"X", "x1", "X11", "X111"}},
      {{"K", "K", "K1"}, {"K", "K1", "K11"}},
      {{"K", "K", "K", "k", "K1"}, {"K", "K1", "K11", "k111", "K1111"}},
      {{"Ä", "ä1", "ä"}, {"Ä", "ä1", "ä11"}},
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
  // A name suffixed more than once asks once: its one answer is added again.
  asked = 0;
  EXPECT_EQ(ResultColumnNames({"K", "K_1", "K", "K"}, suffix), (Names{"K", "K_1", "K_1_1", "K_2"}));
  EXPECT_EQ(asked, 2);
  // An empty suffix leaves the two names equal.
  EXPECT_EQ(ResultColumnNames({"K", "K"}, [] { return std::string(); }), (Names{"K", "K"}));
}

}  // namespace
}  // namespace varnolt::join
