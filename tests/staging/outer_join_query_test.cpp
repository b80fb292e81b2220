#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include <QDir>
#include <QTemporaryDir>

#include "staging/outer_join_query.h"
#include "staging/staging_database.h"

namespace varnolt::staging {
namespace {

using Row = std::vector<db::Value>;

TEST(BuildOuterJoinQuery, GivesTheUnionOfALeftJoinAndTheUnmatchedRightRows) {
  EXPECT_EQ(BuildOuterJoinQuery("Table1", {"DEPTNO"}, "Table2", {"DEPTNO"}),
            "SELECT * FROM Table1 LEFT JOIN Table2 ON Table1.DEPTNO=Table2.DEPTNO UNION SELECT * FROM Table1 "
            "RIGHT JOIN Table2 ON Table1.DEPTNO= Table2.DEPTNO WHERE Table1.DEPTNO Is Null");
  EXPECT_EQ(BuildOuterJoinQuery("Table1", {"MGR"}, "Table2", {"EMP_NO_2"}),
            "SELECT * FROM Table1 LEFT JOIN Table2 ON Table1.MGR=Table2.EMP_NO_2 UNION SELECT * FROM Table1 "
            "RIGHT JOIN Table2 ON Table1.MGR= Table2.EMP_NO_2 WHERE Table1.MGR Is Null");
}

TEST(BuildOuterJoinQuery, PairsEveryKeyFieldAndWritesEachKindOfJoin) {
  const std::vector<std::string> a{"ORDER_NO", "LINE NO"}, b{"ORDER_NO", "LINE"};
  const std::string on = "Table1.ORDER_NO=Table2.ORDER_NO AND Table1.`LINE NO`=Table2.LINE";
  const struct {
    core::JoinKind kind;
    std::string query;
  } cases[] = {
      {core::JoinKind::Full,
       "SELECT * FROM Table1 LEFT JOIN Table2 ON " + on + " UNION SELECT * FROM Table1 RIGHT JOIN Table2 ON "
       "Table1.ORDER_NO= Table2.ORDER_NO AND Table1.`LINE NO`= Table2.LINE WHERE Table1.ORDER_NO Is Null"},
      {core::JoinKind::Left, "SELECT DISTINCT * FROM Table1 LEFT OUTER JOIN Table2 ON " + on},
      {core::JoinKind::Right, "SELECT DISTINCT * FROM Table1 RIGHT OUTER JOIN Table2 ON " + on},
      {core::JoinKind::Inner, "SELECT DISTINCT * FROM Table1 INNER JOIN Table2 ON " + on},
  };
  for (const auto& example : cases) EXPECT_EQ(BuildOuterJoinQuery("Table1", a, "Table2", b, example.kind), example.query);
  EXPECT_THROW(BuildOuterJoinQuery("Table1", a, "Table2", {"ORDER_NO"}), std::invalid_argument);
  EXPECT_THROW(BuildOuterJoinQuery("Table1", {}, "Table2", {}), std::invalid_argument);
}

TEST(BuildOuterJoinQuery, QuotesEveryNameThatIsNotPlain) {
  const std::vector<std::pair<std::string, std::string>> fields = {
      {"_id9", "_id9"},         {"ORDER", "`ORDER`"},   {"select", "`select`"}, {"my field", "`my field`"},
      {"a`b", "`a``b`"},        {"9lives", "`9lives`"}, {"Grüße", "`Grüße`"},   {"it's", "`it's`"},
      {"x\"y", "`x\"y`"},       {"[b]", "`[b]`"},       {"", "``"},             {"a.b", "`a.b`"},
  };
  for (const auto& [field, quoted] : fields) {
    EXPECT_EQ(BuildOuterJoinQuery("Table1", {field}, "Group", {"K"}),
              "SELECT * FROM Table1 LEFT JOIN `Group` ON Table1." + quoted + "=`Group`.K UNION SELECT * FROM Table1 "
              "RIGHT JOIN `Group` ON Table1." + quoted + "= `Group`.K WHERE Table1." + quoted + " Is Null")
        << field;
  }
}

// One staged table: its name, its columns, which one is the key, its rows.
struct Side {
  std::string table;
  std::vector<std::string> columns;
  int key;
  std::vector<Row> rows;
};

// What a full outer join is: every pairing of equal non-null keys, every row without a
// partner padded with nulls, and each distinct whole row once.
std::vector<Row> Defined(const Side& a, const Side& b) {
  std::set<Row> result;
  std::vector<bool> bMatched(b.rows.size(), false);
  for (const Row& ra : a.rows) {
    bool matched = false;
    for (std::size_t j = 0; j < b.rows.size(); ++j) {
      const db::Value& ka = ra[a.key];
      const db::Value& kb = b.rows[j][b.key];
      if (!ka || !kb || *ka != *kb) continue;
      matched = bMatched[j] = true;
      Row joined = ra;
      joined.insert(joined.end(), b.rows[j].begin(), b.rows[j].end());
      result.insert(joined);
    }
    if (!matched) {
      Row padded = ra;
      padded.resize(a.columns.size() + b.columns.size());
      result.insert(padded);
    }
  }
  for (std::size_t j = 0; j < b.rows.size(); ++j) {
    if (bMatched[j]) continue;
    Row padded(a.columns.size());
    padded.insert(padded.end(), b.rows[j].begin(), b.rows[j].end());
    result.insert(padded);
  }
  return {result.begin(), result.end()};
}

struct JoinCase {
  std::string what;
  Side a;
  Side b;
};

const db::Value null = std::nullopt;

// Tables named and shaped as the join run stages them, and names that need quoting.
std::vector<JoinCase> JoinCases() {
  const std::vector<std::string> ab = {"DEPTNO", "NAME"};
  return {
      {"matched rows side by side",
       {"Table1", ab, 0, {{"10", "ACCOUNTING"}, {"20", "RESEARCH"}}},
       {"Table2", ab, 0, {{"10", "KING"}, {"20", "SMITH"}}}},
      {"unmatched rows of both sides padded with nulls",
       {"Table1", ab, 0, {{"10", "ACCOUNTING"}, {"40", "OPERATIONS"}}},
       {"Table2", ab, 0, {{"10", "KING"}, {"50", "NOBODY"}}}},
      {"null keys never match, on either side",
       {"Table1", ab, 0, {{null, "NO DEPT A"}, {null, "NO DEPT B"}, {"10", "ACCOUNTING"}}},
       {"Table2", ab, 0, {{null, "NO DEPT C"}, {"10", null}}}},
      {"one row matching three",
       {"Table1", {"DEPTNO", "DNAME", "LOC"}, 0, {{"10", "ACCOUNTING", "NEW YORK"}, {"20", "RESEARCH", "DALLAS"}}},
       {"Table2", {"EMPNO", "ENAME", "WORKDEPT"}, 2, {{"1", "KING", "10"}, {"2", "CLARK", "10"}, {"3", "MILLER", "10"}}}},
      {"whole-row duplicates once, matched or not",
       {"Table1", ab, 0, {{"10", "A"}, {"10", "A"}, {"30", "X"}, {"30", "X"}, {null, null}, {null, null}}},
       {"Table2", ab, 0, {{"10", "B"}, {"40", "Y"}, {"40", "Y"}, {null, null}}}},
      {"keys compare exactly: case and trailing blanks count",
       {"Table1", ab, 0, {{"abc", "lower"}, {"x", "plain"}, {"Grüße", "umlaut"}}},
       {"Table2", ab, 0, {{"ABC", "upper"}, {"abc ", "blank"}, {"x", "same"}, {"GRÜSSE", "upper umlaut"}}}},
      {"long keys match whole",
       {"Table1", ab, 0, {{std::string(300, 'k') + "1", "a"}, {std::string(300, 'k') + "2", "b"}}},
       {"Table2", ab, 0, {{std::string(300, 'k') + "1", "c"}, {std::string(300, 'k'), "d"}}}},
      {"empty left table",
       {"Table1", ab, 0, {}},
       {"Table2", ab, 0, {{"10", "KING"}}}},
      {"both tables empty", {"Table1", ab, 0, {}}, {"Table2", ab, 0, {}}},
      {"names that need quoting",
       {"ORDER", {"my field", "GROUP", "a`b"}, 0, {{"1", "g1", "x"}, {"2", "g2", "y"}}},
       {"my table", {"select", "it's \"q\""}, 1, {{"s1", "1"}, {"s3", "3"}}}},
      {"a table and field named with a backtick, brackets and a dot",
       {"t`1", {"k`", "[v]"}, 0, {{"1", "a"}, {"2", "b"}}},
       {"t.2", {"k.x", "v"}, 0, {{"2", "c"}, {"3", "d"}}}},
  };
}

class OuterJoinQueryRun : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder.isValid());
    db::SqliteConnection().open(path, db::SqliteConnection::OpenMode::ReadWriteCreate);
  }
  // Stages a table as the copy does (every column TEXT), then readies its key as the join run does.
  void stage(const Side& side) {
    {
      db::SqliteConnection connection = OpenStaging(path);
      DropStagingTable(side.table, path);
      std::string create = "CREATE TABLE " + QuoteStagingName(side.table) + "(";
      for (std::size_t i = 0; i < side.columns.size(); ++i) {
        create += (i ? "," : "") + QuoteStagingName(side.columns[i]) + " TEXT";
      }
      connection.execute(create + ")");
      const std::string insert = StagingInsertStatement(side.table, side.columns.size());
      for (const Row& row : side.rows) connection.execute(insert, row);
    }
    AlterStagingColumn(side.table, side.columns[side.key], path);
  }

  QTemporaryDir folder;
  std::string path = QDir(folder.path()).filePath("temp.mdb").toStdString();
};

TEST_F(OuterJoinQueryRun, GivesExactlyTheFullOuterJoin) {
  for (const JoinCase& c : JoinCases()) {
    SCOPED_TRACE(c.what);
    stage(c.a);
    stage(c.b);
    db::SqliteConnection connection = OpenStaging(path);
    auto rows = connection.query(
        BuildOuterJoinQuery(c.a.table, {c.a.columns[c.a.key]}, c.b.table, {c.b.columns[c.b.key]}));
    std::vector<std::string> columns = c.a.columns;
    columns.insert(columns.end(), c.b.columns.begin(), c.b.columns.end());
    EXPECT_EQ(rows->columnNames(), columns);
    std::vector<Row> result;
    while (rows->next()) {
      Row row;
      for (int i = 0; i < rows->columnCount(); ++i) row.push_back(rows->value(i));
      result.push_back(std::move(row));
    }
    std::sort(result.begin(), result.end());
    EXPECT_EQ(result, Defined(c.a, c.b));
  }
}

// Without an index on the keys each row of one side would scan the whole other side;
// both halves of the query must look partners up instead.
TEST_F(OuterJoinQueryRun, FindsPartnersThroughTheKeyIndexes) {
  stage({"Table1", {"DEPTNO", "NAME"}, 0, {{"10", "A"}}});
  stage({"Table2", {"NAME", "WORKDEPT"}, 1, {{"B", "10"}}});
  db::SqliteConnection connection = OpenStaging(path);
  auto plan = connection.query("EXPLAIN QUERY PLAN " + BuildOuterJoinQuery("Table1", {"DEPTNO"}, "Table2", {"WORKDEPT"}));
  std::string steps;
  while (plan->next()) steps += std::string(plan->text(3)) + "\n";
  const std::string lookup = "SEARCH Table2 USING INDEX Table2(WORKDEPT)";
  const std::size_t first = steps.find(lookup);
  ASSERT_NE(first, std::string::npos) << steps;
  EXPECT_NE(steps.find(lookup, first + 1), std::string::npos) << steps;
}

}  // namespace
}  // namespace varnolt::staging
