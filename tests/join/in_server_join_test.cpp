/*
 * Checks that the join built and run inside the server yields the same table as the staging path.
 * BuildInServerJoin is first checked as text. For given sides and column names it must return the
 * result's column names, a CREATE statement and an INSERT … SELECT DISTINCT statement, with every
 * name quoted. The fixture then creates server tables and runs the staging join through RunJoin
 * and the in-server join through RunInServerJoin, each into its own uniquely named result, and
 * compares their columns and rows. Every table it creates or names goes into drops_, so it is
 * dropped when the test ends.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <deque>
#include <memory>

#include "db/db_error.h"
#include "join/in_server_join.h"
#include "join/in_server_join_into.h"
#include "join/join_run.h"
#include "join/join_tables.h"
#include "join/recording_report.h"
#include "oracle/identifier.h"
#include "support/bound_tables.h"

// The join computed by the server itself must give the very table the staging path
// gives: each case is joined both ways on the stand-in and the two tables compared.
namespace varnolt::join {
namespace {

using oracle::QuoteOracleName;
using test::DroppedAtEnd;
using test::Rows;
using test::UniqueName;
using Names = std::vector<std::string>;

// Each expected fill casts every column to VARCHAR(4000), turns an empty text into NULL with
// NULLIF and compares keys in that form, while the result's columns are VARCHAR(2000). A constant
// suffix "1" names duplicates, so B's DEPTNO becomes DEPTNO1.
TEST(BuildInServerJoin, QuotesEveryNameAndNamesTheColumnsAsTheStagingPathDoes) {
  struct Case {
    const char* label;
    std::string target;
    JoinSide a, b;
    Names columnsA, columnsB;
    Names columns;
    std::string create, fill;
  };
  const Case cases[] = {
      {"plain names",
       "R",
       {"DEPT", {"DEPTNO"}},
       {"LOC", {"DEPTNO"}},
       {"DEPTNO", "NAME"},
       {"DEPTNO", "LOC"},
       {"DEPTNO", "NAME", "DEPTNO1", "LOC"},
       R"(CREATE TABLE "R"("DEPTNO" VARCHAR(2000),"NAME" VARCHAR(2000),"DEPTNO1" VARCHAR(2000),"LOC" VARCHAR(2000)))",
       R"(INSERT INTO "R" SELECT DISTINCT NULLIF(CAST(a."DEPTNO" AS VARCHAR(4000)), '') AS c1, )"
       R"(NULLIF(CAST(a."NAME" AS VARCHAR(4000)), '') AS c2, NULLIF(CAST(b."DEPTNO" AS VARCHAR(4000)), '') AS c3, )"
       R"(NULLIF(CAST(b."LOC" AS VARCHAR(4000)), '') AS c4 FROM "DEPT" a FULL OUTER JOIN "LOC" b ON )"
       R"(NULLIF(CAST(a."DEPTNO" AS VARCHAR(4000)), '') = NULLIF(CAST(b."DEPTNO" AS VARCHAR(4000)), ''))"},
      {"quotes, blanks and SQL in names",
       "R \"q\"",
       {"say \"hi\"; DROP TABLE x; --", {"k\"ey"}},
       {"it's", {"k'ey"}},
       {"k\"ey"},
       {"k'ey", "v?"},
       {"k\"ey", "k'ey", "v?"},
       R"(CREATE TABLE "R ""q"""("k""ey" VARCHAR(2000),"k'ey" VARCHAR(2000),"v?" VARCHAR(2000)))",
       R"(INSERT INTO "R ""q""" SELECT DISTINCT NULLIF(CAST(a."k""ey" AS VARCHAR(4000)), '') AS c1, )"
       R"(NULLIF(CAST(b."k'ey" AS VARCHAR(4000)), '') AS c2, NULLIF(CAST(b."v?" AS VARCHAR(4000)), '') AS c3 )"
       R"(FROM "say ""hi""; DROP TABLE x; --" a FULL OUTER JOIN "it's" b ON )"
       R"(NULLIF(CAST(a."k""ey" AS VARCHAR(4000)), '') = NULLIF(CAST(b."k'ey" AS VARCHAR(4000)), ''))"},
      // The same table twice: the aliases tell its two copies apart. Names differing
      // only in case are duplicates; a qualifier-like dot loses what stands before it.
      {"the same table twice",
       "T",
       {"T", {"Id"}},
       {"T", {"Id"}},
       {"Id", "x.y"},
       {"Id", "x.y"},
       {"Id", "y", "Id1", "y1"},
       R"(CREATE TABLE "T"("Id" VARCHAR(2000),"y" VARCHAR(2000),"Id1" VARCHAR(2000),"y1" VARCHAR(2000)))",
       R"(INSERT INTO "T" SELECT DISTINCT NULLIF(CAST(a."Id" AS VARCHAR(4000)), '') AS c1, )"
       R"(NULLIF(CAST(a."x.y" AS VARCHAR(4000)), '') AS c2, NULLIF(CAST(b."Id" AS VARCHAR(4000)), '') AS c3, )"
       R"(NULLIF(CAST(b."x.y" AS VARCHAR(4000)), '') AS c4 FROM "T" a FULL OUTER JOIN "T" b ON )"
       R"(NULLIF(CAST(a."Id" AS VARCHAR(4000)), '') = NULLIF(CAST(b."Id" AS VARCHAR(4000)), ''))"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // The column lists are handed in already bound, so this test builds statements without
    // touching a server.
    const auto statements = BuildInServerJoin(
        c.target, test::BoundText({.a = c.a, .b = c.b}, test::NamedColumns(c.columnsA), test::NamedColumns(c.columnsB)),
        [] { return "1"; });
    EXPECT_EQ(statements.columns, c.columns);
    EXPECT_EQ(statements.create, c.create);
    EXPECT_EQ(statements.fill, c.fill);
  }
}

// Each duplicate must call the suffix function again rather than reuse one answer. B's "id" and
// "v" clash with A's "ID" and "V" regardless of case, so they take "_1" and "_2". "W" is unique
// and asks for nothing.
TEST(BuildInServerJoin, AsksTheSuffixAfreshForEachDuplicate) {
  int asked = 0;
  const auto suffix = [&asked] { return "_" + std::to_string(++asked); };
  const auto statements = BuildInServerJoin(
      "R",
      test::BoundText({.a = {"A", {"ID"}}, .b = {"B", {"id"}}}, test::NamedColumns({"ID", "V"}),
                      test::NamedColumns({"id", "v", "W"})),
      suffix);
  EXPECT_EQ(statements.columns, (Names{"ID", "V", "id_1", "v_2", "W"}));
  // Exactly two calls, one per duplicate, so the counter ends at 2.
  EXPECT_EQ(asked, 2);
  EXPECT_NE(statements.create.find(R"("id_1" VARCHAR(2000),"v_2" VARCHAR(2000))"), std::string::npos)
      << statements.create;
}

class InServerJoinTest : public ::testing::Test {
 protected:
  // A server table that is dropped when the test ends.
  void create(const std::string& table, const std::string& columns, const Rows& rows) {
    // The drop is registered before the table is made, so a creation that fails part way still
    // leaves nothing behind.
    drops_.push_back(std::make_unique<DroppedAtEnd>(table));
    // Some names, such as "ORDER" and "SELECT", are not made unique, so a table left by an earlier
    // run is removed before creating.
    server_.execute("DROP TABLE IF EXISTS " + QuoteOracleName(table));
    test::CreateServerTable(server_, table, columns, rows);
  }

  // A result table name that is dropped when the test ends.
  std::string resultName(const std::string& stem) {
    const std::string name = UniqueName(stem);
    drops_.push_back(std::make_unique<DroppedAtEnd>(name));
    return name;
  }

  // The suffixes one at a time, then "1" once they are used up.
  static std::function<std::string()> suffixFrom(std::deque<std::string> suffixes) {
    // The deque is captured by value and used up inside the lambda, so each call of suffixFrom
    // starts again at the first suffix. The staging join and the in-server join therefore see the
    // same sequence.
    return [suffixes]() mutable {
      if (suffixes.empty()) return std::string("1");
      std::string next = suffixes.front();
      suffixes.pop_front();
      return next;
    };
  }

  // The staging path's join of a and b into the server table result, each duplicate
  // column name taking the next of the suffixes; returns the texts of the failures and
  // rejected rows it reported.
  std::vector<std::string> stagingJoin(const JoinSide& a, const JoinSide& b, const std::string& result,
                                       const std::deque<std::string>& suffixes = {}) {
    // The staging path's temporary file lives in folder_, which is removed with the fixture.
    JoinRequest request = test::ReplacingRequest(a, b, result, folder_.filePath("temp.mdb").toStdString());
    // The result is reported as absent, so the staging path creates it instead of refusing it or
    // replacing it.
    request.resultExists = [](const std::string&) { return false; };
    request.suffix = suffixFrom(suffixes);
    test::RecordingReport report;
    core::NoEvents events;
    RunJoin(request, report, events);
    std::vector<std::string> texts;
    for (const auto& failure : report.failures) texts.push_back(failure.text);
    // Failures and rejected rows end up in one list. An empty list means the staging join wrote
    // every row.
    texts.insert(texts.end(), report.rejected.begin(), report.rejected.end());
    return texts;
  }

  // Joins a and b both ways and expects the same columns and rows; returns the rows.
  Rows expectSameTableBothWays(const JoinSide& a, const JoinSide& b, const std::deque<std::string>& suffixes = {}) {
    const std::string staged = resultName("STAGED"), inServer = resultName("IN_SERVER");
    // The staging join must report nothing; otherwise the comparison below would be against a
    // partial table.
    const auto reported = stagingJoin(a, b, staged, suffixes);
    EXPECT_TRUE(reported.empty()) << testing::PrintToString(reported);
    // suffixFrom is called afresh here, so the in-server join also starts from the first suffix.
    RunInServerJoin(server_, inServer, a, b, suffixFrom(suffixes));
    // Columns are compared by name and order. Rows are compared in the order ServerTableRows
    // returns them.
    EXPECT_EQ(test::ServerTableColumns(server_, inServer), test::ServerTableColumns(server_, staged));
    const Rows rows = test::ServerTableRows(server_, inServer);
    EXPECT_EQ(rows, test::ServerTableRows(server_, staged));
    return rows;
  }

  // Holds the staging path's temporary file for as long as the fixture lives.
  QTemporaryDir folder_;
  db::OdbcConnection server_ = test::StandinConnection();
  // Tables to drop at the end of the test. Declared last, this vector is destroyed before server_
  // and folder_.
  std::vector<std::unique_ptr<DroppedAtEnd>> drops_;
};

TEST_F(InServerJoinTest, AwkwardValuesDuplicatesAndNullKeysGiveTheStagingPathsTable) {
  const std::string dept = UniqueName("DEPT"), location = UniqueName("LOC");
  drops_.push_back(std::make_unique<DroppedAtEnd>(dept));
  drops_.push_back(std::make_unique<DroppedAtEnd>(location));
  test::CreateDeptAndLocation(server_, dept, location);
  EXPECT_EQ(expectSameTableBothWays({dept, {"DEPTNO"}}, {location, {"DEPTNO"}}).size(), 11u);
  // The same table on both sides, joined on a text key; suffixes read one per duplicate.
  EXPECT_EQ(expectSameTableBothWays({dept, {"Id"}}, {dept, {"Id"}}, {"_a", "_b", "_c", "_d"}).size(), 6u);

  Rows rowsA, rowsB;
  test::AwkwardValueRows(test::AwkwardValues(), rowsA, rowsB);
  const std::string a = UniqueName("VALUES_A"), b = UniqueName("VALUES_B");
  create(a, R"("K" varchar(10), "V" text)", rowsA);
  create(b, R"("K" varchar(10), "W" text)", rowsB);
  // No row count is checked for the awkward values; only the agreement of both paths is.
  expectSameTableBothWays({a, {"K"}}, {b, {"K"}});
}

TEST_F(InServerJoinTest, AwkwardNamesGiveTheStagingPathsTable) {
  struct Case {
    const char* label;
    std::string tableA, tableB;
    Names columnsA, columnsB;  // the key first
  };
  const Case cases[] = {
      {"double quote", UniqueName("say \"hi\""), UniqueName("\"B\""), {"k\"ey", "v\"al"}, {"k\"ey", "\"w\""}},
      {"apostrophe and backtick", UniqueName("it's"), UniqueName("`B`"), {"k'ey", "v`al"}, {"k'ey", "'w'"}},
      {"blanks", UniqueName("two words"), UniqueName(" B "), {"the key", " v "}, {"the key", "w "}},
      {"dot", UniqueName("dot.ted"), UniqueName("B.x"), {"k.ey", "v.al"}, {"k.ey", "w.al"}},
      {"reserved words", "ORDER", "SELECT", {"ORDER", "SELECT"}, {"ORDER", "TABLE"}},
      {"non-ASCII letters", UniqueName("Grüße 日本"), UniqueName("Ünïcödé"), {"Schlüssel", "Wert 😀"},
       {"SCHLÜSSEL", "Größe"}},
      {"names differing only in case", UniqueName("MiXeD"), UniqueName("mixed"), {"Id", "Val"}, {"ID", "val"}},
      {"driver syntax", UniqueName("what?"), UniqueName("{fn now()}"), {"k?", "v--"}, {"k?", "{d '2001-01-01'}"}},
  };
  const Rows rowsA = {{"1", "a1"}, {"2", "a2"}, {std::nullopt, "a3"}};
  const Rows rowsB = {{"1", "b1"}, {"3", "b3"}};
  // Quotes every column name, so reserved words, quotes, blanks and driver escapes reach the
  // server as plain identifiers.
  const auto columnList = [](const Names& names) {
    std::string list;
    for (const std::string& name : names) list += (list.empty() ? "" : ", ") + QuoteOracleName(name) + " varchar(20)";
    return list;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    create(c.tableA, columnList(c.columnsA), rowsA);
    create(c.tableB, columnList(c.columnsB), rowsB);
    // The full join gives four rows: key "1" matches, "2" and the null key stay with A alone, and
    // "3" stays with B alone.
    EXPECT_EQ(expectSameTableBothWays({c.tableA, {c.columnsA[0]}}, {c.tableB, {c.columnsB[0]}}).size(), 4u);
  }
}

// The server keeps "name" and "Name" apart; staged, they stand under names of their own,
// while the result is named from the server's names as the server's join names it. Keys
// among such columns match as the server matches them.
TEST_F(InServerJoinTest, ColumnsNamedAlikeButForCaseGiveTheServersOwnJoinOnBothPaths) {
  const std::string a = UniqueName("CASES_A"), b = UniqueName("CASES_B");
  const db::Value null;
  create(a, R"("K" varchar(20), "name" varchar(20), "Name" varchar(20))",
         {{"1", "a", "x"}, {"2", "b", "1"}, {null, "c", "2"}, {"3", "d", "y"}});
  create(b, R"("k" varchar(20), "K" varchar(20), "Name" varchar(20))",
         {{"x", "1", "p"}, {"1", "3", "q"}, {"2", null, "r"}, {"z", "b", "s"}});
  // Each pair keys on a column whose name has a case twin. The server's own full join on the same
  // keys is the reference.
  for (const auto& [keyA, keyB] : {std::pair{"Name", "K"}, std::pair{"name", "K"}, std::pair{"K", "k"}}) {
    SCOPED_TRACE(std::string(keyA) + " with " + keyB);
    const JoinSide sideA{a, {keyA}}, sideB{b, {keyB}};
    EXPECT_EQ(expectSameTableBothWays(sideA, sideB), test::ServerOwnKindJoin(server_, sideA, sideB, JoinKind::Full));
  }
  const std::string staged = resultName("STAGED");
  EXPECT_TRUE(stagingJoin({a, {"Name"}}, {b, {"K"}}, staged).empty());
  // With the default suffix "1": A's "Name" clashes with "name" regardless of case, so it becomes
  // Name1. B's "k" clashes with A's "K" and becomes k1. B's "K" would become K1, which clashes
  // with k1, so it takes a second suffix and becomes K11. B's "Name" likewise passes Name1 and
  // becomes Name11.
  EXPECT_EQ(test::ServerTableColumns(server_, staged), (Names{"K", "name", "Name1", "k1", "K11", "Name11"}));
}

TEST_F(InServerJoinTest, KeysMatchAsTheStagingPathMatchesThem) {
  struct Case {
    const char* label;
    std::string typeA, typeB;
    Rows rowsA, rowsB;
    bool sameTable = false;
  };
  const db::Value null;
  const Case cases[] = {
      {"nulls on both sides never match", "varchar(20)", "varchar(20)", {{null, "a1"}, {null, "a2"}, {"1", "a3"}},
       {{null, "b1"}, {"1", "b2"}}},
      {"empty keys never match, and an empty value is a null", "varchar(20)", "varchar(20)",
       {{"", "a1"}, {"1", ""}, {"1", null}}, {{"", "b1"}, {null, "b1"}, {"1", "b2"}}},
      {"duplicates on both sides multiply", "varchar(20)", "varchar(20)", {{"1", "a1"}, {"1", "a2"}, {"2", "a3"}},
       {{"1", "b1"}, {"1", "b2"}, {"1", "b3"}, {"2", "b4"}, {"2", "b4"}}},
      {"case and trailing blanks differ", "varchar(20)", "varchar(20)", {{"abc", "a1"}, {"ABC ", "a2"}, {"x", "a3"}},
       {{"ABC", "b1"}, {"abc ", "b2"}, {" x", "b3"}, {"X", "b4"}}},
      {"an integer key matches a text key of its text form", "integer", "varchar(20)",
       {{"10", "a1"}, {"7", "a2"}, {"-3", "a3"}, {null, "a4"}},
       {{"10", "b1"}, {"010", "b2"}, {" 7", "b3"}, {"-3", "b4"}}},
      {"numbers compare as their text", "numeric", "numeric", {{"1.0", "a1"}, {"2", "a2"}},
       {{"1.00", "b1"}, {"2", "b2"}}},
      {"no match at all", "varchar(20)", "varchar(20)", {{"1", "a1"}, {"2", "a2"}}, {{"3", "b1"}, {"4", "b2"}}},
      {"empty first table", "varchar(20)", "varchar(20)", {}, {{"1", "b1"}, {null, "b2"}}},
      {"empty second table", "varchar(20)", "varchar(20)", {{"1", "a1"}, {null, "a2"}}, {}},
      {"both tables empty", "varchar(20)", "varchar(20)", {}, {}},
      {"the same table on both sides", "varchar(20)", "", {{"1", "a1"}, {"1", "a2"}, {null, "a3"}, {"2", ""}}, {},
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // In the same-table case b is a itself and is created only once, so typeB and rowsB go unused.
    const std::string a = UniqueName("KEYS_A"), b = c.sameTable ? a : UniqueName("KEYS_B");
    create(a, "\"K\" " + c.typeA + ", \"V\" varchar(20)", c.rowsA);
    if (!c.sameTable) create(b, "\"K\" " + c.typeB + ", \"W\" varchar(20)", c.rowsB);
    expectSameTableBothWays({a, {"K"}}, {b, {"K"}});
  }
}

// Numbers, floating point, dates and times of every type the stand-in has: the server's
// texts and the staging path's are one and the same, and plain decimals.
TEST_F(InServerJoinTest, EveryKindOfValueIsWrittenInTheSameTextOnBothPaths) {
  const std::string a = UniqueName("KINDS_A"), b = UniqueName("KINDS_B");
  const db::Value null;
  create(a,
         R"("K" integer, "S" smallint, "B" bigint, "N" numeric, "P" numeric(10,2), "R" real,)"
         R"( "F" double precision, "D" date, "T0" timestamp(0), "T6" timestamp(6))",
         {{"1", "-7", "9223372036854775807", "0.5", "1.5", "0.1", "0.1", "2024-01-02", "2024-01-02 03:04:05",
           "2024-01-02 03:04:05.5"},
          {"2", "0", "-1", "-0.5", "-12.25", "1e-05", "1e+40", "0100-03-01", "1999-12-31 23:59:59",
           "2024-01-02 03:04:05.123456"},
          {"3", null, null, "1e40", "100", "Infinity", "-Infinity", null, null, "2024-01-02 03:04:05"},
          {"4", null, null, "1e-30", null, "NaN", "1.5", null, null, null}});
  create(b, R"("K" integer, "X" varchar(10))", {{"1", "one"}, {"3", "three"}});
  const Rows rows = expectSameTableBothWays({a, {"K"}}, {b, {"K"}});
  // The row with K = 1 shows numeric(10,2) written with both decimals, "1.50".
  const std::vector<db::Value> first = {"1", "-7", "9223372036854775807", "0.5", "1.50", "0.1", "0.1",
                                        "2024-01-02", "2024-01-02 03:04:05", "2024-01-02 03:04:05.5", "1", "one"};
  // The row with K = 3 shows 1e40 in numeric written as a plain decimal, a 1 followed by forty
  // zeros, and the infinities spelled out.
  const std::vector<db::Value> third = {"3", null, null, "1" + std::string(40, '0'), "100.00", "Infinity",
                                        "-Infinity", null, null, "2024-01-02 03:04:05", "3", "three"};
  // Only these two rows are checked by value. Rows 2 and 4 have no partner in B and are compared
  // only between the two paths.
  EXPECT_NE(std::find(rows.begin(), rows.end(), first), rows.end()) << testing::PrintToString(rows);
  EXPECT_NE(std::find(rows.begin(), rows.end(), third), rows.end()) << testing::PrintToString(rows);
}

// The staging path reports a row with a value too long for the result and writes the
// others; the server, joining by itself, refuses the whole join. Neither stores a value
// shortened, and the in-server join leaves no table behind.
TEST_F(InServerJoinTest, AValueTooLongForTheResultFailsTheWholeJoin) {
  const JoinSide a{UniqueName("LONG_A"), {"K"}}, b{UniqueName("LONG_B"), {"K"}};
  // Every length exceeds the result's VARCHAR(2000) columns. 4000 and 4001 sit on either side of
  // the VARCHAR(4000) cast that the fill uses.
  for (const std::size_t length : {std::size_t{2001}, std::size_t{4000}, std::size_t{4001}, std::size_t{200000}}) {
    SCOPED_TRACE(length);
    // create drops and remakes both tables on each pass, so every length starts from fresh tables.
    create(a.table, R"("K" text, "V" text)", {{"1", "short"}, {"2", std::string(length, 'x')}});
    create(b.table, R"("K" text, "W" text)", {{"1", "one"}});

    const std::string staged = resultName("STAGED");
    const auto reported = stagingJoin(a, b, staged);
    // Exactly one report is expected, for the long row. The short row is still written, joined
    // with B's "one".
    ASSERT_EQ(reported.size(), 1u) << testing::PrintToString(reported);
    EXPECT_NE(reported[0].find("value too long"), std::string::npos) << reported[0];
    EXPECT_EQ(test::ServerTableRows(server_, staged), (Rows{{"1", "short", "1", "one"}}));

    const std::string inServer = resultName("IN_SERVER");
    try {
      // The call must throw. Reaching ADD_FAILURE means the server stored the long value.
      RunInServerJoin(server_, inServer, a, b, [] { return "1"; });
      ADD_FAILURE() << "the join stored a row it cannot hold whole";
    } catch (const db::DbError& error) {
      EXPECT_NE(std::string(error.what()).find("value too long"), std::string::npos) << error.what();
    }
    const std::vector<db::Value> name = {inServer};
    // user_tables is searched for the exact result name. A count of "0" means the failed join left
    // no table behind.
    auto left = server_.query("SELECT count(*) FROM user_tables WHERE table_name = ?", name);
    ASSERT_TRUE(left->next());
    EXPECT_EQ(left->text(0), "0");
  }
}

TEST_F(InServerJoinTest, ATargetThatExistsIsAnErrorAndKeepsItsRows) {
  const JoinSide a{UniqueName("KEPT_A"), {"K"}}, b{UniqueName("KEPT_B"), {"K"}};
  create(a.table, R"("K" varchar(10))", {{"1"}});
  create(b.table, R"("K" varchar(10))", {{"1"}});
  const std::string target = UniqueName("THEIRS");
  // The existing target has a single column, THEIRS, and one row. The join must throw and leave
  // that row in place.
  create(target, R"("THEIRS" varchar(10))", {{"kept"}});
  EXPECT_THROW(RunInServerJoin(server_, target, a, b, [] { return "1"; }), db::DbError);
  EXPECT_EQ(test::ServerTableRows(server_, target), (Rows{{"kept"}}));
}

}  // namespace
}  // namespace varnolt::join
