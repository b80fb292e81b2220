#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "db/db_error.h"
#include "db/parameter_marks.h"
#include "oracle/identifier.h"
#include "staging/recorded_types.h"
#include "staging/staging_database.h"
#include "staging/table_copy.h"
#include "support/standin.h"

namespace varnolt::oracle {
namespace {

using db::Value;
using Row = std::vector<Value>;

struct Interrupted : std::runtime_error {
  Interrupted() : std::runtime_error("interrupted") {}
};

// Counts the turns of the event loop; can fail on a given one, as a window closing would.
class CountedEvents final : public core::EventYield {
 public:
  void processEvents() override {
    if (++calls == failOnCall) throw Interrupted();
  }
  int calls = 0;
  int failOnCall = -1;
};

struct Staged {
  std::string createText;
  std::vector<std::string> columns;
  std::vector<Row> rows;  // in the order they were copied
};

// Source tables in the stand-in server and an empty staging file.
class TableCopyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder.isValid());
    db::SqliteConnection().open(path, db::SqliteConnection::OpenMode::ReadWriteCreate);
  }

  // Creates a source table with the given column list; it is dropped when the test ends.
  std::string source(const std::string& columns, const std::string& stem = "copy_source") {
    std::string table = test::UniqueName(stem);
    cleanups.push_back(std::make_unique<test::DroppedAtEnd>(table));
    server.execute("CREATE TABLE " + QuoteOracleName(table) + " (" + columns + ")");
    return table;
  }
  void insert(const std::string& table, int parameterCount, const std::vector<Value>& values) {
    server.executeBatch("INSERT INTO " + QuoteOracleName(table) + " VALUES (" +
                            db::ParameterMarks(static_cast<std::size_t>(parameterCount)) + ")",
                        parameterCount, values);
  }
  void copy(const std::string& oracleTable, const std::string& stagingTable = "Table1") {
    core::ThrottledYield yield(events, std::chrono::milliseconds(0));
    CopyTableToStaging(test::StandinLogin(), {"", oracleTable}, stagingTable, path, yield);
  }
  Staged staged(const std::string& table) {
    db::SqliteConnection connection = staging::OpenStaging(path);
    Staged result;
    const Value name = table;
    auto create = connection.query("SELECT sql FROM sqlite_schema WHERE type = 'table' AND name = ?",
                                   std::span(&name, 1));
    if (create->next()) result.createText = create->text(0);
    auto rows = connection.query("SELECT * FROM " + staging::QuoteStagingName(table) + " ORDER BY rowid");
    result.columns = rows->columnNames();
    while (rows->next()) {
      Row row;
      for (int i = 0; i < rows->columnCount(); ++i) row.push_back(rows->value(i));
      result.rows.push_back(std::move(row));
    }
    return result;
  }

  db::OdbcConnection server = test::StandinConnection();
  std::vector<std::unique_ptr<test::DroppedAtEnd>> cleanups;
  CountedEvents events;
  QTemporaryDir folder;
  std::string path = QDir(folder.path()).filePath("temp.mdb").toStdString();
};

TEST_F(TableCopyTest, CreatesEveryColumnAsTextWithTheSourcesNamesAndOrder) {
  const std::string table = source("\"ID\" integer, \"Name\" varchar(20), lower_case text, \"DEPTNO\" numeric(4)");
  copy(table);
  const Staged result = staged("Table1");
  EXPECT_EQ(result.createText, "CREATE TABLE `Table1`(`ID` TEXT,`Name` TEXT,`lower_case` TEXT,`DEPTNO` TEXT)");
  EXPECT_EQ(result.columns, (std::vector<std::string>{"ID", "Name", "lower_case", "DEPTNO"}));
  EXPECT_TRUE(result.rows.empty());
}

// Numbers and dates arrive in the text form the driver gives, the same wherever the
// program runs: no regional separators or date formats.
TEST_F(TableCopyTest, CopiesNumbersAndDatesAsTheDriverWritesThem) {
  const std::string table = source(
      "n integer, big bigint, amount numeric(10,2), ratio numeric, born date, seen timestamp, flag boolean");
  server.execute("INSERT INTO " + QuoteOracleName(table) + " VALUES "
                 "(7, 9007199254740993, 12.50, 0.125, DATE '2013-11-07', TIMESTAMP '2013-11-07 13:45:06', true),"
                 "(-42, -1, -0.05, 1000000.000001, DATE '1999-12-31', TIMESTAMP '2000-02-29 00:00:00.5', false)");
  copy(table);
  EXPECT_EQ(staged("Table1").rows,
            (std::vector<Row>{{"7", "9007199254740993", "12.50", "0.125", "2013-11-07", "2013-11-07 13:45:06", "1"},
                              {"-42", "-1", "-0.05", "1000000.000001", "1999-12-31", "2000-02-29 00:00:00.5", "0"}}));
}

// Each type arrives as the server itself writes it as text, whatever form the driver
// gives: numbers plain with their scale, floating-point values shortest, times without
// trailing zeros.
TEST_F(TableCopyTest, CopiesEachTypeAsTheServerWritesIt) {
  const std::string table =
      source("k integer, n numeric, m numeric(10,2), r real, d double precision, day date, seen timestamp(6)");
  server.execute("INSERT INTO " + QuoteOracleName(table) + " VALUES "
                 "(1, 0.5, 1.50, 1.5, 1.5, DATE '2024-01-02', TIMESTAMP '2024-01-02 10:20:30.5'),"
                 "(2, -0.5, -0.5, 0.1, 1e-5, DATE '1999-12-31', TIMESTAMP '2024-01-02 10:20:30.123456'),"
                 "(3, 1e40, 0, 'Infinity', 1e40, NULL, TIMESTAMP '2024-01-02 00:00:00'),"
                 "(4, 1e-30, 12345678.9, 'NaN', 'NaN', NULL, NULL),"
                 "(5, 1e-130, NULL, '-Infinity', 'Infinity', NULL, NULL),"
                 "(6, 0, NULL, 1e-5, -0.0, NULL, NULL)");
  copy(table);

  auto own = server.query("SELECT CAST(k AS VARCHAR), CAST(n AS VARCHAR), CAST(m AS VARCHAR), CAST(r AS VARCHAR),"
                          " CAST(d AS VARCHAR), CAST(day AS VARCHAR), CAST(seen AS VARCHAR) FROM " +
                          QuoteOracleName(table) + " ORDER BY k");
  std::vector<Row> expected;
  while (own->next()) {
    Row row;
    for (int i = 0; i < own->columnCount(); ++i) row.push_back(own->value(i));
    expected.push_back(std::move(row));
  }
  std::vector<Row> copied = staged("Table1").rows;
  std::sort(copied.begin(), copied.end(), [](const Row& a, const Row& b) { return std::stoi(*a[0]) < std::stoi(*b[0]); });
  EXPECT_EQ(copied, expected);
  ASSERT_EQ(expected.size(), 6u);
  EXPECT_EQ(expected[1], (Row{"2", "-0.5", "-0.50", "0.1", "1e-05", "1999-12-31", "2024-01-02 10:20:30.123456"}));
}

// The server keeps a null apart from the empty text; staged, both are NULL, while a
// value of blanks is a value.
TEST_F(TableCopyTest, NullAndEmptyTextBothBecomeNullButBlanksStay) {
  const std::string table = source("a varchar(10), b text, c integer");
  insert(table, 3, {"", "", std::nullopt,             //
                    std::nullopt, std::nullopt, "1",  //
                    " ", "  ", std::nullopt,          // the last value of a row is null
                    "x", std::nullopt, "2"});
  copy(table);
  EXPECT_EQ(staged("Table1").rows, (std::vector<Row>{{std::nullopt, std::nullopt, std::nullopt},
                                                     {std::nullopt, std::nullopt, "1"},
                                                     {" ", "  ", std::nullopt},
                                                     {"x", std::nullopt, "2"}}));
}

// Bounded columns are read in blocks and long text whole; values arrive unchanged either way.
TEST_F(TableCopyTest, CopiesEveryCharacterOfEveryValueUnchanged) {
  const std::vector<Value> awkward = {"it's", "''", "say \"hi\"", "`tick`", "line\nbreak\r\nend", "\ttab",
                                      " edge ", "Grüße 😀 日本", "'); DROP TABLE x; --", "NULL", "a|mysepz123|b"};
  std::string longText;
  while (longText.size() < 120000) longText += "long 'value' with \"quotes\", `ticks`, é and 😀\n";

  const std::string bounded = source("k integer, v varchar(40)", "copy_bounded");
  const std::string unbounded = source("k integer, v text, w varchar", "copy_long");
  std::vector<Value> boundedRows, unboundedRows;
  std::vector<Row> expectedBounded, expectedUnbounded;
  for (std::size_t i = 0; i < awkward.size(); ++i) {
    const Value k = std::to_string(i);
    boundedRows.insert(boundedRows.end(), {k, awkward[i]});
    expectedBounded.push_back({k, awkward[i]});
    const Value big = i % 2 ? Value(longText + std::to_string(i)) : awkward[i];
    unboundedRows.insert(unboundedRows.end(), {k, big, big});
    expectedUnbounded.push_back({k, big, big});
  }
  insert(bounded, 2, boundedRows);
  insert(unbounded, 3, unboundedRows);

  copy(bounded, "Table1");
  copy(unbounded, "Table2");
  EXPECT_EQ(staged("Table1").rows, expectedBounded);
  EXPECT_EQ(staged("Table2").rows, expectedUnbounded);
}

TEST_F(TableCopyTest, CopiesTablesAndColumnsWhoseNamesNeedQuoting) {
  const std::string table =
      source("\"my col\" varchar(5), \"a\"\"b\" varchar(5), \"c`d\" varchar(5), \"it's\" varchar(5), \"ORDER\" integer",
             "copy it's \"odd\" `name`");
  server.execute("INSERT INTO " + QuoteOracleName(table) + " VALUES ('1', '2', '3', '4', 5)");
  for (const std::string stagingTable : {"Table`1 x", "ORDER", "x]; DROP TABLE y; --"}) {
    copy(table, stagingTable);
    const Staged result = staged(stagingTable);
    EXPECT_EQ(result.columns, (std::vector<std::string>{"my col", "a\"b", "c`d", "it's", "ORDER"})) << stagingTable;
    EXPECT_EQ(result.rows, (std::vector<Row>{{"1", "2", "3", "4", "5"}})) << stagingTable;
  }
}

// The server keeps "name" and "Name" apart, SQLite does not: the second is staged under a
// name of its own, text or typed, its recorded type under that name, its values in place.
TEST_F(TableCopyTest, StagesColumnsNamedAlikeButForCaseUnderNamesOfTheirOwn) {
  const std::string table = source(R"("name" varchar(5), "Name" varchar(5), "NAME2" integer)");
  server.execute("INSERT INTO " + QuoteOracleName(table) + " VALUES ('a', 'b', 3)");
  const std::vector<staging::StagedColumn> expected{{"name", "name"}, {"Name", "Name3"}, {"NAME2", "NAME2"}};
  core::ThrottledYield yield(events, std::chrono::milliseconds(0));

  EXPECT_EQ(CopyTableToStaging(test::StandinLogin(), {"", table}, "Table1", path, yield), expected);
  const Staged text = staged("Table1");
  EXPECT_EQ(text.createText, "CREATE TABLE `Table1`(`name` TEXT,`Name3` TEXT,`NAME2` TEXT)");
  EXPECT_EQ(text.rows, (std::vector<Row>{{"a", "b", "3"}}));

  EXPECT_EQ(CopyTableToStaging(test::StandinLogin(), {"", table}, "Table2", path, yield, db::ValueMode::Typed),
            expected);
  const Staged typed = staged("Table2");
  EXPECT_EQ(typed.columns, (std::vector<std::string>{"name", "Name3", "NAME2"}));
  EXPECT_EQ(typed.rows, (std::vector<Row>{{"a", "b", "3"}}));
  db::SqliteConnection connection = staging::OpenStaging(path);
  std::vector<std::string> recorded;
  for (const db::TypedColumn& column : staging::RecordedColumnTypes(connection, "Table2"))
    recorded.push_back(column.name);
  EXPECT_EQ(recorded, typed.columns);
}

TEST_F(TableCopyTest, ReplacesAnEarlierStagingTableOfTheSameName) {
  const std::string first = source("old_a varchar(5), old_b varchar(5), old_c varchar(5)");
  const std::string second = source("\"DEPTNO\" integer");
  server.execute("INSERT INTO " + QuoteOracleName(first) + " VALUES ('a', 'b', 'c'), ('d', 'e', 'f')");
  server.execute("INSERT INTO " + QuoteOracleName(second) + " VALUES (10), (20)");

  copy(first);
  staging::AlterStagingColumn("Table1", "old_a", path);
  copy(second);
  copy(second);
  const Staged result = staged("Table1");
  EXPECT_EQ(result.columns, std::vector<std::string>{"DEPTNO"});
  EXPECT_EQ(result.rows, (std::vector<Row>{{"10"}, {"20"}}));
}

TEST_F(TableCopyTest, PassesTheProvidersFailureToTheCaller) {
  try {
    copy("no_such_table_anywhere");
    FAIL() << "copied a table that does not exist";
  } catch (const db::DbError& e) {
    EXPECT_NE(std::string(e.what()).find("no_such_table_anywhere"), std::string::npos) << e.what();
  }

  const std::string table = source("v varchar(5)");
  const std::string missing = QDir(folder.path()).filePath("nowhere/temp.mdb").toStdString();
  core::ThrottledYield yield(events);
  EXPECT_THROW(CopyTableToStaging(test::StandinLogin(), {"", table}, "Table1", missing, yield), db::DbError);
  EXPECT_FALSE(QFile::exists(QString::fromStdString(missing)));

  // A copy that cannot reach the server leaves the earlier copy as it was (the run that
  // asked for it ends there, and joins nothing).
  server.execute("INSERT INTO " + QuoteOracleName(table) + " VALUES ('a')");
  copy(table);
  core::Login wrong = test::StandinLogin();
  wrong.password += "-wrong";
  EXPECT_THROW(CopyTableToStaging(wrong, {"", table}, "Table1", path, yield), db::DbError);
  EXPECT_EQ(staged("Table1").rows, std::vector<Row>{{"a"}});
}

// The copy yields to the window per row and per value; when that is cut short, the
// failure reaches the caller, no half copy is left, and the file is free for the next copy.
TEST_F(TableCopyTest, LeavesNoHalfCopyAfterAnInterruption) {
  constexpr int kRows = 5000;
  const std::string table = source("k integer, v varchar(20), w text");
  server.execute("INSERT INTO " + QuoteOracleName(table) +
                 " SELECT g, 'v' || g, 'w' || g FROM generate_series(1, " + std::to_string(kRows) + ") AS g");
  auto expectedRow = [](int k) { return Row{std::to_string(k), "v" + std::to_string(k), "w" + std::to_string(k)}; };

  events.failOnCall = 100;
  EXPECT_THROW(copy(table), Interrupted);
  EXPECT_FALSE(staging::StagingTableExists(path, "Table1"));

  events = CountedEvents();
  copy(table);
  const Staged whole = staged("Table1");
  ASSERT_EQ(whole.rows.size(), static_cast<std::size_t>(kRows));
  for (int i = 0; i < kRows; ++i) ASSERT_EQ(whole.rows[i], expectedRow(i + 1));
  // One yield per row and one per value, of which every 64th reaches the event loop here.
  EXPECT_GE(events.calls, kRows * 4 / 64);
}

}  // namespace
}  // namespace varnolt::oracle
