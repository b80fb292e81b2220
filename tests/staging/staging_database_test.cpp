#include <gtest/gtest.h>

#include <functional>
#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "db/db_error.h"
#include "staging/recorded_types.h"
#include "staging/staging_database.h"

namespace varnolt::staging {
namespace {

// A fresh, empty staging file in a folder of its own.
class StagingDatabaseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder.isValid());
    db::SqliteConnection().open(path, db::SqliteConnection::OpenMode::ReadWriteCreate);
  }
  db::SqliteConnection open() { return OpenStaging(path); }
  void createTable(const std::string& table, const std::string& column = "ID") {
    open().execute("CREATE TABLE " + QuoteStagingName(table) + "(" + QuoteStagingName(column) + " TEXT)");
  }
  std::string missingPath() const { return QDir(folder.path()).filePath("missing/temp.mdb").toStdString(); }

  QTemporaryDir folder;
  std::string path = QDir(folder.path()).filePath("temp.mdb").toStdString();
};

std::string MessageOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const std::exception& e) {
    return e.what();
  }
  return "<no failure>";
}

TEST(StagingConnectionString, IsTheProviderStringEndingInAnEmptyPassword) {
  EXPECT_EQ(StagingConnectionString("/opt/varnolt/temp.mdb"),
            "PROVIDER=Microsoft.Jet.OLEDB.4.0;Data Source=/opt/varnolt/temp.mdb;JET OLEDB:Database Password=");
  EXPECT_EQ(StagingConnectionString("C:\\Program Files\\Varnolt\\temp.mdb"),
            "PROVIDER=Microsoft.Jet.OLEDB.4.0;Data Source=C:\\Program Files\\Varnolt\\temp.mdb;"
            "JET OLEDB:Database Password=");
  EXPECT_EQ(StagingConnectionString("/a;b/\"c\".mdb"),
            "PROVIDER=Microsoft.Jet.OLEDB.4.0;Data Source=\"/a;b/\"\"c\"\".mdb\";JET OLEDB:Database Password=");
}

TEST(QuoteStagingName, DoublesBackticksInside) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"Table1", "`Table1`"}, {"a`b", "`a``b`"}, {"``", "``````"}, {"my [x]", "`my [x]`"}, {"", "``"}};
  for (const auto& [name, quoted] : cases) EXPECT_EQ(QuoteStagingName(name), quoted) << name;
}

// Folder names that a connection string would have to quote lead to the right file.
TEST_F(StagingDatabaseTest, OpensTheFileWhateverItsFolderIsCalled) {
  for (const char* name : {"plain", "semi;colon", "double\"quote", "single'quote", " edge blank ", "PWD=x;"}) {
    ASSERT_TRUE(QDir(folder.path()).mkpath(name)) << name;
    const std::string file = QDir(QDir(folder.path()).filePath(name)).filePath("temp.mdb").toStdString();
    db::SqliteConnection().open(file, db::SqliteConnection::OpenMode::ReadWriteCreate);
    OpenStaging(file).execute("CREATE TABLE marker(v TEXT)");
    EXPECT_TRUE(StagingTableExists(file, "marker")) << name;
    EXPECT_FALSE(StagingTableExists(path, "marker")) << name;
  }
}

TEST_F(StagingDatabaseTest, NeverCreatesAMissingFile) {
  const std::string message = MessageOf([&] { OpenStaging(missingPath()); });
  EXPECT_NE(message.find("unable to open"), std::string::npos) << message;
  EXPECT_FALSE(QFile::exists(QString::fromStdString(missingPath())));
  EXPECT_THROW(DropStagingTable("Table1", missingPath()), db::DbError);
  EXPECT_THROW(AlterStagingColumn("Table1", "ID", missingPath()), db::DbError);
  EXPECT_FALSE(StagingTableExists(missingPath(), "Table1"));
  EXPECT_FALSE(QFile::exists(QString::fromStdString(missingPath())));
}

TEST_F(StagingDatabaseTest, ProbesAndDropsTablesOfAnyName) {
  for (const std::string table : {"Table1", "my table", "back`tick", "br[ack]et", "ORDER", "it's", "Tabelle Ü"}) {
    EXPECT_FALSE(StagingTableExists(path, table)) << table;
    EXPECT_NO_THROW(DropStagingTable(table, path)) << table;
    createTable(table);
    EXPECT_TRUE(StagingTableExists(path, table)) << table;
    DropStagingTable(table, path);
    EXPECT_FALSE(StagingTableExists(path, table)) << table;
  }
}

// A name is only ever a name: text that reads like SQL neither runs nor reaches other tables.
TEST_F(StagingDatabaseTest, NamesThatLookLikeStatementsStayNames) {
  createTable("keep");
  const std::string hostile = "x` ; DROP TABLE keep; --";
  EXPECT_FALSE(StagingTableExists(path, "keep]; DROP TABLE keep; --"));
  EXPECT_FALSE(StagingTableExists(path, hostile));
  DropStagingTable(hostile, path);
  EXPECT_THROW(AlterStagingColumn(hostile, "ID", path), db::DbError);
  EXPECT_THROW(AlterStagingColumn("keep", hostile, path), db::DbError);
  createTable(hostile);
  DropStagingTable(hostile, path);
  EXPECT_TRUE(StagingTableExists(path, "keep"));
}

TEST_F(StagingDatabaseTest, ProbeAnswersFalseForWhatCannotBeRead) {
  QFile noise(QString::fromStdString(QDir(folder.path()).filePath("noise.mdb").toStdString()));
  ASSERT_TRUE(noise.open(QIODevice::WriteOnly));
  noise.write(QByteArray(4096, '\x5a'));
  noise.close();
  EXPECT_FALSE(StagingTableExists(noise.fileName().toStdString(), "Table1"));
  EXPECT_FALSE(StagingTableExists(path, ""));
}

// SQLite names compare ignoring ASCII case only; the probe finds what a statement would.
TEST_F(StagingDatabaseTest, ProbeFindsANameAsSqliteMatchesIt) {
  createTable("Table1");
  createTable("Tabelle ü");
  open().execute("CREATE VIEW `Sicht` AS SELECT * FROM `Table1`");
  const std::vector<std::pair<std::string, bool>> cases = {
      {"Table1", true}, {"TABLE1", true}, {"table1", true}, {"Table", false}, {"Table1 ", false},
      {"Tabelle ü", true}, {"TABELLE ü", true}, {"Tabelle Ü", false}, {"SICHT", true}, {"%", false}, {"_able1", false}};
  db::SqliteConnection connection = open();
  for (const auto& [name, exists] : cases) EXPECT_EQ(StagingTableExists(connection, name), exists) << name;
}

// A file that turns unreadable under an open connection is a failure, not a missing table:
// a probe that answered "no" would lead a run to build on a broken file.
TEST_F(StagingDatabaseTest, ProbeOfAFileThatFailsThrowsInsteadOfAnsweringNo) {
  createTable("Table1");
  db::SqliteConnection connection = open();
  ASSERT_TRUE(StagingTableExists(connection, "Table1"));
  QFile file(QString::fromStdString(path));
  ASSERT_TRUE(file.open(QIODevice::ReadWrite));
  file.write(QByteArray(4096, '\x5a'));
  file.close();

  for (const char* table : {"Table1", "Table2", kRecordedTypesTable}) {
    try {
      StagingTableExists(connection, table);
      ADD_FAILURE() << table << ": the probe answered";
    } catch (const db::SqliteError& failure) {
      EXPECT_EQ(failure.primaryCode(), SQLITE_NOTADB) << table << ": " << failure.what();
    }
  }
  EXPECT_THROW(RecordedColumnTypes(connection, "Table1"), db::DbError);
  EXPECT_THROW(RecordColumnTypes(connection, "Table1", {{"ID", "NUMBER", db::ValueKind::Number}}), db::DbError);
}

// Another connection's exclusive hold is reported as the busy file it is.
TEST_F(StagingDatabaseTest, ProbeOfALockedFileSaysItIsBusy) {
  createTable("Table1");
  db::SqliteConnection connection = open();
  db::SqliteConnection holder = open();
  holder.execute("BEGIN EXCLUSIVE");
  try {
    StagingTableExists(connection, "Table1");
    ADD_FAILURE() << "the probe answered";
  } catch (const db::SqliteError& failure) {
    EXPECT_EQ(failure.primaryCode(), SQLITE_BUSY) << failure.what();
  }
  holder.execute("ROLLBACK");
  EXPECT_TRUE(StagingTableExists(connection, "Table1"));
}

TEST_F(StagingDatabaseTest, AlterNeedsTheTableAndTheColumnAndSaysWhichIsMissing) {
  createTable("Table1", "DEPTNO");
  EXPECT_NE(MessageOf([&] { AlterStagingColumn("Table9", "DEPTNO", path); }).find("no such table: Table9"),
            std::string::npos);
  EXPECT_NE(MessageOf([&] { AlterStagingColumn("Table1", "EMPNO", path); }).find("no such column: EMPNO"),
            std::string::npos);
  EXPECT_NO_THROW(AlterStagingColumn("Table1", "DEPTNO", path));
}

// The key keeps long values whole and compares exactly, and gains an index so that the
// join finds partners without reading the other table once per row.
TEST_F(StagingDatabaseTest, AlterKeepsValuesWholeAndIndexesTheKey) {
  const std::vector<std::pair<std::string, std::string>> names = {
      {"Table1", "DEPTNO"}, {"my table", "my field"}, {"a`b", "c`d"}, {"ORDER", "GROUP"}, {"t(x)", "y"}};
  const std::vector<db::Value> values = {std::string(300, 'x'), std::string(100000, 'y') + "😀", "abc", "ABC",
                                         "abc ", std::nullopt};
  for (const auto& [table, column] : names) {
    createTable(table, column);
    {
      db::SqliteConnection connection = open();
      for (const db::Value& v : values) {
        connection.execute("INSERT INTO " + QuoteStagingName(table) + " VALUES(?)", std::span(&v, 1));
      }
    }
    AlterStagingColumn(table, column, path);
    AlterStagingColumn(table, column, path);

    db::SqliteConnection connection = open();
    auto rows = connection.query("SELECT " + QuoteStagingName(column) + " FROM " + QuoteStagingName(table) +
                                 " ORDER BY rowid");
    std::vector<db::Value> read;
    while (rows->next()) read.push_back(rows->value(0));
    EXPECT_EQ(read, values) << table;

    const db::Value key = "abc";
    auto plan = connection.query("EXPLAIN QUERY PLAN SELECT * FROM " + QuoteStagingName(table) + " WHERE " +
                                 QuoteStagingName(column) + "=?",
                                 std::span(&key, 1));
    std::string steps;
    while (plan->next()) steps += std::string(plan->text(3)) + "\n";
    EXPECT_NE(steps.find("INDEX " + table + "(" + column + ")"), std::string::npos) << table << ": " << steps;

    auto matches = connection.query("SELECT count(*) FROM " + QuoteStagingName(table) + " WHERE " +
                                        QuoteStagingName(column) + "=?",
                                    std::span(&key, 1));
    ASSERT_TRUE(matches->next());
    EXPECT_EQ(matches->text(0), "1") << table;
  }
}

// The file's exact arithmetic on numbers, as the comparison spells it: numbers stored as
// text or as the file's own numbers, a null giving null, and the largest of a group by
// value, not by text.
TEST_F(StagingDatabaseTest, ComparesNumbersExactly) {
  db::SqliteConnection connection = open();
  connection.execute("CREATE TABLE n(g TEXT, x, y)");
  connection.execute("INSERT INTO n VALUES ('a', '1.3', 1.0), ('a', '9', '10'), ('a', '2', NULL), ('b', NULL, NULL)");
  const auto column = [&](const std::string& sql) {
    auto rows = connection.query(sql);
    std::vector<db::Value> read;
    while (rows->next()) read.push_back(rows->value(0));
    return read;
  };
  EXPECT_EQ(column("SELECT " + std::string(kNumberDistanceFunction) + "(x, y) FROM n ORDER BY rowid"),
            (std::vector<db::Value>{"0.3", "1", std::nullopt, std::nullopt}));
  EXPECT_EQ(column("SELECT " + std::string(kNumbersWithinFunction) + "(x, y, '0.3', 0) FROM n ORDER BY rowid"),
            (std::vector<db::Value>{"1", "0", std::nullopt, std::nullopt}));
  EXPECT_EQ(column("SELECT " + std::string(kLargestNumberFunction) + "(" + kNumberDistanceFunction +
                   "(x, y)) FROM n GROUP BY g ORDER BY g"),
            (std::vector<db::Value>{"1", std::nullopt}));
  EXPECT_EQ(column("SELECT " + std::string(kLargestNumberFunction) + "(x) FROM n"), (std::vector<db::Value>{"9"}));
  EXPECT_NE(MessageOf([&] { column("SELECT " + std::string(kNumberDistanceFunction) + "('one', 1)"); }).find("one"),
            std::string::npos);
}

}  // namespace
}  // namespace varnolt::staging
