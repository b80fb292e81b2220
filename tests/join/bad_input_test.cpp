#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <memory>

#include "db/sqlite_connection.h"
#include "join/join_run.h"
#include "join/join_tables.h"
#include "join/recording_report.h"
#include "oracle/identifier.h"
#include "staging/staging_database.h"

// Names and values that are hard to carry, each joined end to end by the real join run
// and compared with the server's own full outer join of the same tables.
namespace varnolt::join {
namespace {

using oracle::QuoteOracleName;
using test::DroppedAtEnd;
using test::RecordingReport;
using test::Rows;
using test::UniqueName;

// "name1" type, "name2" type
std::string ColumnList(const std::vector<std::string>& names, const std::string& type) {
  std::string list;
  for (const std::string& name : names) list += (list.empty() ? "" : ", ") + QuoteOracleName(name) + " " + type;
  return list;
}

bool HasValueLongerThan(const std::vector<db::Value>& row, std::size_t length) {
  return std::any_of(row.begin(), row.end(), [length](const db::Value& v) { return v && v->size() > length; });
}

// Records the command tag of every schema-changing statement the server runs while it
// lives, whoever sends it.
class DdlLog {
 public:
  explicit DdlLog(db::OdbcConnection& server) : server_(server) {
    server_.execute("CREATE SCHEMA IF NOT EXISTS varnolt_audit");
    server_.execute("CREATE TABLE IF NOT EXISTS varnolt_audit.ddl (seq serial, tag text)");
    server_.execute("TRUNCATE varnolt_audit.ddl");
    server_.execute(
        "CREATE OR REPLACE FUNCTION varnolt_audit.log_ddl() RETURNS event_trigger LANGUAGE plpgsql AS "
        "$$BEGIN INSERT INTO varnolt_audit.ddl(tag) VALUES (tg_tag); END$$");
    server_.execute("DROP EVENT TRIGGER IF EXISTS varnolt_audit_ddl");
    server_.execute("CREATE EVENT TRIGGER varnolt_audit_ddl ON ddl_command_start EXECUTE FUNCTION varnolt_audit.log_ddl()");
  }
  ~DdlLog() {
    try {
      test::StandinConnection().execute("DROP EVENT TRIGGER IF EXISTS varnolt_audit_ddl");
    } catch (...) {
      // The server is a throwaway one.
    }
  }
  DdlLog(const DdlLog&) = delete;
  DdlLog& operator=(const DdlLog&) = delete;

  std::vector<std::string> tags() {
    std::vector<std::string> result;
    auto rows = server_.query("SELECT tag FROM varnolt_audit.ddl ORDER BY seq");
    while (rows->next()) result.emplace_back(rows->text(0));
    return result;
  }

 private:
  db::OdbcConnection& server_;
};

class BadInputTest : public ::testing::Test {
 protected:
  std::string stagingPath() const { return folder_.filePath("temp.mdb").toStdString(); }

  // A server table that is dropped when the test ends (and first, should one be left over).
  void create(const std::string& table, const std::string& columns, const Rows& rows) {
    drops_.push_back(std::make_unique<DroppedAtEnd>(table));
    server_.execute("DROP TABLE IF EXISTS " + QuoteOracleName(table));
    test::CreateServerTable(server_, table, columns, rows);
  }

  // Joins a.x with b.y into a new table `result` and returns what the run reported. The
  // name is asked once, and the run tells of the result only when it created it.
  RecordingReport join(const std::string& a, const std::string& x, const std::string& b, const std::string& y,
                       const std::string& result, bool created = true) {
    drops_.push_back(std::make_unique<DroppedAtEnd>(result));
    JoinRequest request = test::ReplacingRequest({a, {x}}, {b, {y}}, result, stagingPath());
    request.resultExists = [](const std::string&) { return false; };
    int asked = 0;
    request.resultName = [&asked, result] {
      ++asked;
      return result;
    };
    RecordingReport report;
    core::NoEvents events;
    RunJoin(request, report, events);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(report.created, created ? std::vector<std::string>{result} : std::vector<std::string>{});
    EXPECT_FALSE(report.busyStates.empty() || report.busyStates.back());
    return report;
  }

  // The names of the server's tables.
  std::vector<std::string> serverTables() {
    std::vector<std::string> names;
    auto rows = server_.query("SELECT table_name FROM user_tables ORDER BY table_name");
    while (rows->next()) names.emplace_back(rows->text(0));
    return names;
  }

  // The staging table's rows, sorted.
  Rows stagingRows(const std::string& table) {
    db::SqliteConnection staging;
    staging.open(stagingPath());
    auto rows = staging.query("SELECT * FROM " + staging::QuoteStagingName(table));
    return test::SortedRows(*rows);
  }

  QTemporaryDir folder_;
  db::OdbcConnection server_ = test::StandinConnection();
  std::vector<std::unique_ptr<DroppedAtEnd>> drops_;
  std::string a_ = UniqueName("NAMES_A"), b_ = UniqueName("NAMES_B");
};

// Two small tables joined on a key column; the names of tables, columns and result all
// carry the awkward characters.
TEST_F(BadInputTest, AwkwardNamesOfTablesColumnsAndResultAreKeptExactly) {
  struct Case {
    const char* label;
    std::string tableA, tableB, result;
    std::vector<std::string> columnsA, columnsB;  // the key first
    std::vector<std::string> expectedColumns;
  };
  const std::string forty = "a_table_name_of_forty_characters_and_mor";
  const std::string sixty = "a_column_name_that_runs_to_sixty_characters_and_then_stops_";
  const Case cases[] = {
      {"double quote", UniqueName("say \"hi\""), UniqueName("\"B\""), UniqueName("R \"q\""),
       {"k\"ey", "v\"al"}, {"k\"ey", "\"w\""}, {"k\"ey", "v\"al", "k\"ey1", "\"w\""}},
      {"backtick", UniqueName("back`tick"), UniqueName("`B`"), UniqueName("R `b`"),
       {"k`ey", "v`al"}, {"k`ey", "`w`"}, {"k`ey", "v`al", "k`ey1", "`w`"}},
      {"apostrophe", UniqueName("it's"), UniqueName("'B'"), UniqueName("R 'a'"),
       {"k'ey", "v'al"}, {"k'ey", "'w'"}, {"k'ey", "v'al", "k'ey1", "'w'"}},
      {"square brackets", UniqueName("[A]"), UniqueName("[B"), UniqueName("R]"),
       {"[k]", "[v]"}, {"[k]", "w]"}, {"[k]", "[v]", "[k]1", "w]"}},
      {"blanks", UniqueName("two words"), UniqueName(" B "), UniqueName("R R"),
       {"the key", " v "}, {"the key", "w "}, {"the key", " v ", "the key1", "w "}},
      // Every result column loses the text up to its first dot, as a table qualifier would.
      {"dot", UniqueName("dot.ted"), UniqueName("B.x"), UniqueName("R.r"),
       {"k.ey", "v.al"}, {"k.ey", "w.al"}, {"ey", "al", "ey1", "al1"}},
      {"reserved words", "ORDER", "SELECT", "TABLE",
       {"ORDER", "SELECT"}, {"ORDER", "TABLE"}, {"ORDER", "SELECT", "ORDER1", "TABLE"}},
      {"non-ASCII letters", UniqueName("Grüße 日本"), UniqueName("Ünïcödé"), UniqueName("Ergebnis ü"),
       {"Schlüssel", "Wert 😀"}, {"SCHLÜSSEL", "Größe"}, {"Schlüssel", "Wert 😀", "SCHLÜSSEL1", "Größe"}},
      {"mixed case", UniqueName("MiXeD"), UniqueName("mixed"), UniqueName("MixedResult"),
       {"Id", "Val"}, {"ID", "val"}, {"Id", "Val", "ID1", "val1"}},
      {"30 characters and more", UniqueName(forty), UniqueName(forty + "B"), UniqueName(forty + "R"),
       {sixty + "k", sixty + "v"}, {sixty + "k", sixty + "w"}, {sixty + "k", sixty + "v", sixty + "k1", sixty + "w"}},
      // Characters the driver gives a meaning outside quotes: parameter markers, comments,
      // escape clauses.
      {"driver syntax", UniqueName("what?"), UniqueName("{fn now()}"), UniqueName("R -- /* */"),
       {"k?", "v--"}, {"k?", "{d '2001-01-01'}"}, {"k?", "v--", "k?1", "{d '2001-01-01'}"}},
  };
  const Rows rowsA = {{"1", "a1"}, {"2", "a2"}, {std::nullopt, "a3"}};
  const Rows rowsB = {{"1", "b1"}, {"3", "b3"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    create(c.tableA, ColumnList(c.columnsA, "varchar(20)"), rowsA);
    create(c.tableB, ColumnList(c.columnsB, "varchar(20)"), rowsB);
    server_.execute("DROP TABLE IF EXISTS " + QuoteOracleName(c.result));

    EXPECT_TRUE(test::ReportedNothing(join(c.tableA, c.columnsA[0], c.tableB, c.columnsB[0], c.result)));

    const Rows expected = test::ServerOwnJoin(server_, c.tableA, c.columnsA[0], c.tableB, c.columnsB[0]);
    EXPECT_EQ(expected.size(), 4u);
    EXPECT_EQ(test::ServerTableRows(server_, c.result), expected);
    EXPECT_EQ(test::ServerTableColumns(server_, c.result), c.expectedColumns);
    EXPECT_EQ(stagingRows(c.result), expected);
  }
}

// One join carries every awkward value, matched and unmatched, on both sides.
TEST_F(BadInputTest, AwkwardValuesArriveWhole) {
  const std::vector<db::Value> values = test::AwkwardValues();
  Rows rowsA, rowsB;
  test::AwkwardValueRows(values, rowsA, rowsB);
  const std::string a = UniqueName("VALUES_A"), b = UniqueName("VALUES_B"), result = UniqueName("VALUES_R");
  create(a, R"("K" varchar(10), "V" text)", rowsA);
  create(b, R"("K" varchar(10), "W" text)", rowsB);

  EXPECT_TRUE(test::ReportedNothing(join(a, "K", b, "K", result)));

  const Rows expected = test::ServerOwnJoin(server_, a, "K", b, "K");
  EXPECT_EQ(expected.size(), rowsA.size() + rowsB.size() - (values.size() + 1) / 2);
  EXPECT_EQ(test::ServerTableRows(server_, result), expected);
  EXPECT_EQ(stagingRows(result), expected);
}

// The result table holds at most 2,000 characters a value: a row with a longer value is
// reported on its own and every other row is written. The staging file keeps it whole.
TEST_F(BadInputTest, ARowTooLongForTheResultIsReportedAndTheOthersAreWritten) {
  const std::string huge(200000, 'h');
  const Rows rowsA = {
      {"1", std::string(2001, 'x')}, {"2", "two"}, {huge, "huge key"}, {"3", huge}, {"4", std::string(2000, 'z')},
      {"5", "five"},
  };
  const Rows rowsB = {{"1", "one"}, {huge, "huge too"}, {"4", "four"}, {"6", "six"}};
  const std::string a = UniqueName("LONG_A"), b = UniqueName("LONG_B"), result = UniqueName("LONG_R");
  create(a, R"("K" text, "V" text)", rowsA);
  create(b, R"("K" text, "W" text)", rowsB);

  const RecordingReport report = join(a, "K", b, "K", result);

  const Rows expected = test::ServerOwnJoin(server_, a, "K", b, "K");
  Rows written;
  std::copy_if(expected.begin(), expected.end(), std::back_inserter(written),
               [](const auto& row) { return !HasValueLongerThan(row, 2000); });
  ASSERT_EQ(expected.size() - written.size(), 3u);
  EXPECT_TRUE(report.failures.empty()) << ::testing::PrintToString(report.failures);
  ASSERT_EQ(report.rejected.size(), 3u) << ::testing::PrintToString(report.rejected);
  for (const std::string& text : report.rejected) EXPECT_NE(text.find("value too long"), std::string::npos) << text;
  EXPECT_EQ(test::ServerTableRows(server_, result), written);
  EXPECT_EQ(stagingRows(result), expected);
  EXPECT_EQ(stagingRows("Table1").size(), rowsA.size());
}

TEST_F(BadInputTest, KeysMatchOnlyWhenEqualAsText) {
  struct Case {
    const char* label;
    Rows rowsA, rowsB;
    bool sameTable = false;
  };
  const db::Value null;
  const Case cases[] = {
      {"nulls on both sides never match", {{null, "a1"}, {null, "a2"}, {"1", "a3"}}, {{null, "b1"}, {"1", "b2"}}},
      {"duplicates on both sides multiply", {{"1", "a1"}, {"1", "a2"}, {"2", "a3"}},
       {{"1", "b1"}, {"1", "b2"}, {"1", "b3"}, {"2", "b4"}, {"2", "b4"}}},
      {"case and trailing blanks differ", {{"abc", "a1"}, {"ABC ", "a2"}, {"x", "a3"}},
       {{"ABC", "b1"}, {"abc ", "b2"}, {" x", "b3"}, {"X", "b4"}}},
      {"no match at all", {{"1", "a1"}, {"2", "a2"}}, {{"3", "b1"}, {"4", "b2"}}},
      {"every row matching", {{"1", "a1"}, {"2", "a2"}}, {{"2", "b2"}, {"1", "b1"}}},
      {"empty first table", {}, {{"1", "b1"}, {null, "b2"}}},
      {"empty second table", {{"1", "a1"}, {null, "a2"}}, {}},
      {"both tables empty", {}, {}},
      {"the same table on both sides", {{"1", "a1"}, {"1", "a2"}, {null, "a3"}, {"2", ""}}, {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string a = UniqueName("KEYS_A"), b = c.sameTable ? a : UniqueName("KEYS_B");
    const std::string result = UniqueName("KEYS_R");
    create(a, R"("K" varchar(20), "V" varchar(20))", c.rowsA);
    if (!c.sameTable) create(b, R"("K" varchar(20), "W" varchar(20))", c.rowsB);

    EXPECT_TRUE(test::ReportedNothing(join(a, "K", b, "K", result)));

    const Rows expected = test::ServerOwnJoin(server_, a, "K", b, "K");
    EXPECT_EQ(test::ServerTableRows(server_, result), expected);
    EXPECT_EQ(stagingRows(result), expected);
  }
}

// A result named beyond what the server keeps (this one would cut a name past 63 bytes
// without a word) or with a name a view holds is refused before anything is written.
TEST_F(BadInputTest, ResultNamesTheServerWouldNotKeepAreRefusedBeforeAnyWrite) {
  create(a_, R"("K" varchar(10), "V" varchar(10))", {{"1", "a"}, {"2", "b"}});
  create(b_, R"("K" varchar(10), "W" varchar(10))", {{"1", "c"}, {"3", "d"}});
  const Rows expected = test::ServerOwnJoin(server_, a_, "K", b_, "K");

  // 63 bytes: kept as given.
  const std::string stem = UniqueName("LONG");
  const std::string longest = stem + std::string(63 - stem.size(), 'x');
  EXPECT_TRUE(test::ReportedNothing(join(a_, "K", b_, "K", longest)));
  EXPECT_EQ(test::ServerTableRows(server_, longest), expected);

  const std::string view = UniqueName("VIEW");
  server_.execute("CREATE VIEW " + QuoteOracleName(view) + " AS SELECT 1 AS one");
  struct Case {
    const char* label;
    std::string result;
    std::string tableA, tableB, field;
    std::string says;
  };
  const std::string column(63, 'c');
  const std::string c = UniqueName("COLS_A"), d = UniqueName("COLS_B");
  create(c, QuoteOracleName(column) + " varchar(10)", {{"1"}});
  create(d, QuoteOracleName(column) + " varchar(10)", {{"1"}});
  const std::string twoByte = UniqueName("E");
  const std::vector<Case> cases = {
      {"64 bytes", longest + "z", a_, b_, "K", "is 64 bytes long; the server keeps names of at most 63 bytes"},
      {"32 letters of two bytes", twoByte + [&] {
         std::string letters;
         while (twoByte.size() + letters.size() < 64) letters += "\xc3\xa9";
         return letters;
       }(), a_, b_, "K", "bytes long; the server keeps names of at most 63 bytes"},
      {"a suffixed column of 64 bytes", UniqueName("COLS_R"), c, d, column,
       "The result's column name " + column + "1 is 64 bytes long"},
      {"the name of a view", view, a_, b_, "K", "is that of a view in this schema"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.label);
    const std::vector<std::string> tablesBefore = serverTables();
    const RecordingReport report = join(k.tableA, k.field, k.tableB, k.field, k.result, false);
    EXPECT_TRUE(report.rejected.empty());
    ASSERT_EQ(report.failures.size(), 1u) << ::testing::PrintToString(report.failures);
    EXPECT_NE(report.failures[0].text.find(k.says), std::string::npos) << report.failures[0].text;
    EXPECT_NE(report.failures[0].text.find("Nothing was written."), std::string::npos) << report.failures[0].text;
    EXPECT_EQ(report.failures[0].line, 306);
    EXPECT_EQ(serverTables(), tablesBefore);
  }
  server_.execute("DROP VIEW " + QuoteOracleName(view));

  // Only blanks: a name like any other to this server.
  server_.execute("DROP TABLE IF EXISTS \"   \"");
  EXPECT_TRUE(test::ReportedNothing(join(a_, "K", b_, "K", "   ")));
  EXPECT_EQ(test::ServerTableRows(server_, "   "), expected);
}

// Names and values written as SQL stay names and values: no statement of their own runs,
// and no other table changes.
TEST_F(BadInputTest, NamesAndValuesThatLookLikeSqlRunNothing) {
  const std::string sentinel = UniqueName("SENTINEL");
  create(sentinel, R"("ID" integer)", {{"1"}, {"2"}});
  const std::string dropSentinel = "DROP TABLE \"" + sentinel + "\"";
  const std::string a = UniqueName("X") + "\"; " + dropSentinel + "; --";
  const std::string b = UniqueName("Y") + "`; DROP TABLE `Table1`; --";
  const std::string keyA = "k\"); " + dropSentinel + "; --";
  const std::string keyB = "k`); DROP TABLE `Table1`; --";
  const std::string result = UniqueName("R") + "\"(x int); " + dropSentinel + "; --";
  const Rows rowsA = {
      {"1", "'); " + dropSentinel + "; --"},
      {"2", "'); DELETE FROM \"" + sentinel + "\"; --"},
      {"3", "x`); DROP TABLE `Table2`; --"},
  };
  const Rows rowsB = {{"1", "\"); " + dropSentinel + "; --"}, {"4", "'; UPDATE \"" + sentinel + "\" SET \"ID\" = 0; --"}};
  create(a, QuoteOracleName(keyA) + " varchar(20), \"V\" text", rowsA);
  create(b, QuoteOracleName(keyB) + " varchar(20), \"W\" text", rowsB);
  server_.execute("DROP TABLE IF EXISTS " + QuoteOracleName(result));
  DdlLog ddl(server_);

  EXPECT_TRUE(test::ReportedNothing(join(a, keyA, b, keyB, result)));

  // The result's work table, its mark, its rename to the result's name and the mark taken
  // off again, and nothing else.
  EXPECT_EQ(ddl.tags(), (std::vector<std::string>{"CREATE TABLE", "COMMENT", "ALTER TABLE", "COMMENT"}));
  EXPECT_EQ(test::ServerTableRows(server_, sentinel), (Rows{{"1"}, {"2"}}));
  const Rows expected = test::ServerOwnJoin(server_, a, keyA, b, keyB);
  EXPECT_EQ(expected.size(), 4u);
  EXPECT_EQ(test::ServerTableRows(server_, result), expected);
  EXPECT_EQ(test::ServerTableColumns(server_, result), (std::vector<std::string>{keyA, "V", keyB, "W"}));
  EXPECT_EQ(stagingRows("Table1").size(), rowsA.size());
  EXPECT_EQ(stagingRows("Table2").size(), rowsB.size());
}

}  // namespace
}  // namespace varnolt::join
