#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <tuple>

#include "core/refusal.h"
#include "join/in_server_join.h"
#include "join/in_server_join_into.h"
#include "join/join_preview.h"
#include "join/join_tables.h"
#include "join/preview_printer.h"
#include "oracle/identifier.h"

namespace varnolt::join {

namespace {

using test::DroppedAtEnd;
using test::Rows;
using test::UniqueName;

// The preview of joining rowsA with rowsB on their first columns, counted here row by
// row: a key that is null or empty matches nothing, and a result row keeps an empty
// value as a null.
JoinPreview CountedHere(const Rows& rowsA, const Rows& rowsB, std::size_t widthA, std::size_t widthB) {
  const auto hasKey = [](const std::vector<db::Value>& row) { return row[0] && !row[0]->empty(); };
  const auto stored = [](std::vector<db::Value> row, std::size_t width) {
    if (row.empty()) row.assign(width, std::nullopt);
    for (auto& value : row) {
      if (value && value->empty()) value.reset();
    }
    return row;
  };
  JoinPreview p;
  p.rowsA = static_cast<std::int64_t>(rowsA.size());
  p.rowsB = static_cast<std::int64_t>(rowsB.size());
  std::set<std::vector<db::Value>> result;
  std::map<std::string, std::pair<std::int64_t, std::int64_t>> perKey;
  std::vector<bool> matchedB(rowsB.size(), false);
  for (const auto& a : rowsA) {
    bool matched = false;
    if (!hasKey(a)) ++p.nullKeysA;
    for (std::size_t j = 0; j < rowsB.size(); ++j) {
      if (hasKey(a) && hasKey(rowsB[j]) && *a[0] == *rowsB[j][0]) {
        matched = matchedB[j] = true;
        ++p.matchedRows;
        std::vector<db::Value> row = stored(a, widthA), right = stored(rowsB[j], widthB);
        row.insert(row.end(), right.begin(), right.end());
        result.insert(row);
      }
    }
    if (matched) ++p.matchedA;
    if (!matched) {
      ++p.onlyA;
      std::vector<db::Value> row = stored(a, widthA), right = stored({}, widthB);
      row.insert(row.end(), right.begin(), right.end());
      result.insert(row);
    }
    if (hasKey(a)) ++perKey[*a[0]].first;
  }
  for (std::size_t j = 0; j < rowsB.size(); ++j) {
    if (!hasKey(rowsB[j])) ++p.nullKeysB;
    if (hasKey(rowsB[j])) ++perKey[*rowsB[j][0]].second;
    if (matchedB[j]) {
      ++p.matchedB;
      continue;
    }
    ++p.onlyB;
    std::vector<db::Value> row = stored({}, widthA), right = stored(rowsB[j], widthB);
    row.insert(row.end(), right.begin(), right.end());
    result.insert(row);
  }
  p.resultRows = static_cast<std::int64_t>(result.size());
  if (p.nullKeysA + p.nullKeysB > 0) p.largestKeyRows = 1;
  for (const auto& [key, counts] : perKey) {
    const std::int64_t rows = std::max<std::int64_t>(counts.first, 1) * std::max<std::int64_t>(counts.second, 1);
    p.largestKeyRows = std::max(p.largestKeyRows, rows);
    for (const auto& [rowsOfSide, repeated, most] :
         {std::tuple{counts.first, &p.repeatedKeysA, &p.mostRepeatedRowsA},
          std::tuple{counts.second, &p.repeatedKeysB, &p.mostRepeatedRowsB}}) {
      if (rowsOfSide < 2) continue;
      ++*repeated;
      *most = std::max(*most, rowsOfSide);
    }
  }
  return p;
}

class JoinPreviewTest : public ::testing::Test {
 protected:
  void create(const std::string& table, const std::string& columns, const Rows& rows) {
    drops_.push_back(std::make_unique<DroppedAtEnd>(table));
    test::CreateServerTable(server_, table, columns, rows);
  }

  db::OdbcConnection server_ = test::StandinConnection();
  std::vector<std::unique_ptr<DroppedAtEnd>> drops_;
};

TEST_F(JoinPreviewTest, CountsWhatTheJoinWouldGive) {
  const db::Value null;
  // Null and empty keys and whole-row duplicates on both sides; key 1 three by two,
  // key 2 two by three with duplicate rows among its pairs.
  const Rows fixtureA = {
      {"1", "a", "x"}, {"1", "a", "x"}, {"1", "b", null}, {"2", "c", ""}, {"2", "c", null}, {"3", "d", "y"},
      {null, "e", "z"}, {null, "e", "z"}, {"", "f", "w"}, {"5", "", ""},
  };
  const Rows fixtureB = {
      {"1", "p"}, {"1", "q"}, {"2", "r"}, {"2", "r"}, {"2", ""}, {"4", "s"}, {"4", "s"}, {null, "t"}, {"", "t"},
      {"6", null},
  };
  struct Case {
    const char* label;
    Rows rowsA, rowsB;
    bool sameTable = false;
  };
  const Case cases[] = {
      {"null keys and duplicates on both sides", fixtureA, fixtureB},
      {"the first table empty", {}, fixtureB},
      {"the second table empty", fixtureA, {}},
      {"both tables empty", {}, {}},
      {"the same table on both sides", fixtureA, fixtureA, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const JoinSide a{UniqueName("PREVIEW_A"), {"K"}};
    const JoinSide b{c.sameTable ? a.table : UniqueName("PREVIEW_B"), {"K"}};
    create(a.table, R"("K" varchar(10), "V" varchar(10), "W" text)", c.rowsA);
    if (!c.sameTable) create(b.table, R"("K" varchar(10), "X" varchar(10))", c.rowsB);
    const std::size_t widthB = c.sameTable ? 3 : 2;

    const JoinPreview preview = PreviewJoin(server_, a, b);

    EXPECT_EQ(preview, CountedHere(c.rowsA, c.rowsB, 3, widthB));
    // The preview's result rows are the rows the join then writes.
    const std::string result = UniqueName("PREVIEW_R");
    drops_.push_back(std::make_unique<DroppedAtEnd>(result));
    RunInServerJoin(server_, result, a, b, [] { return "1"; });
    EXPECT_EQ(static_cast<std::int64_t>(test::ServerTableRows(server_, result).size()), preview.resultRows);
  }
  // Every count of the fixture differs from what a looser rule would give: 13 result
  // rows are 4 + 2 distinct pairs of keys 1 and 2, and 4 + 3 distinct unmatched rows.
  // Keys 1 and 2 repeat in A (3 and 2 rows), 1, 2 and 4 in B (2, 3 and 2). Their 12
  // pairs come from 5 rows of each table.
  EXPECT_EQ(CountedHere(fixtureA, fixtureB, 3, 2), (JoinPreview{10, 10, 3, 2, 12, 5, 5, 13, 6, 2, 3, 3, 3, 5, 5}));
}

TEST_F(JoinPreviewTest, AnIntegerKeyMatchesATextKeyOfItsTextForm) {
  const JoinSide a{UniqueName("PREVIEW_INT"), {"K"}}, b{UniqueName("PREVIEW_TEXT"), {"K"}};
  create(a.table, R"("K" integer)", {{"10"}, {"7"}, {std::nullopt}});
  create(b.table, R"("K" varchar(10))", {{"10"}, {"010"}, {"7"}, {"7"}});
  EXPECT_EQ(PreviewJoin(server_, a, b), (JoinPreview{3, 4, 1, 0, 3, 1, 1, 4, 2, 0, 0, 1, 2, 2, 3}));
}

// The window's count looks at the keys alone: bytes beside them, which only the in-server
// join refuses, are counted; a key of bytes, which the server cannot compare, is refused.
TEST_F(JoinPreviewTest, CountsATableWithBytesBesideItsKeysAndRefusesAKeyOfBytes) {
  const JoinSide a{UniqueName("PREVIEW_BYTES"), {"K"}}, b{UniqueName("PREVIEW_KEYS"), {"K"}};
  create(a.table, R"("K" text, "B" bytea)", {{"1", "ab"}, {"1", "cd"}, {"2", std::nullopt}});
  create(b.table, R"("K" text)", {{"1"}, {"3"}});
  EXPECT_EQ(PreviewJoin(server_, a, b).resultRows, 4);
  try {
    PreviewJoin(server_, {a.table, {"B"}}, b);
    ADD_FAILURE() << "a key of bytes was counted";
  } catch (const core::Refusal& refused) {
    EXPECT_EQ(std::string(refused.what()), "The key field B of " + a.table +
                                               " is of type bytea, which the server cannot compare; the join cannot "
                                               "be counted.");
  }
}

}  // namespace
}  // namespace varnolt::join
