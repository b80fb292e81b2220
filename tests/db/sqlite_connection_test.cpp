#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <stdexcept>

#include "db/db_error.h"
#include "db/sqlite_connection.h"

namespace varnolt::db {
namespace {

class SqliteConnectionTest : public ::testing::Test {
 protected:
  std::string path(const char* name) const { return QDir(folder.path()).filePath(name).toStdString(); }
  SqliteConnection created(const char* name) {
    SqliteConnection connection;
    connection.open(path(name), SqliteConnection::OpenMode::ReadWriteCreate);
    return connection;
  }
  QTemporaryDir folder;
};

TEST_F(SqliteConnectionTest, RefusesToCreateAMissingFileUnlessAsked) {
  SqliteConnection connection;
  EXPECT_THROW(connection.open(path("missing.db")), DbError);
  EXPECT_FALSE(QFile::exists(QString::fromStdString(path("missing.db"))));
}

TEST_F(SqliteConnectionTest, RefusesAFileThatIsNotADatabase) {
  QFile file(QString::fromStdString(path("noise.db")));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(QByteArray(4096, '\x5a'));
  file.close();
  SqliteConnection connection;
  try {
    connection.open(path("noise.db"));
    FAIL() << "opened a file of random bytes";
  } catch (const DbError& e) {
    EXPECT_NE(std::string(e.what()).find("not a database"), std::string::npos) << e.what();
  }
  EXPECT_FALSE(connection.isOpen());
}

TEST_F(SqliteConnectionTest, KeepsValuesWholeAndNullApartFromEmptyText) {
  SqliteConnection db = created("values.db");
  db.execute("CREATE TABLE t(v TEXT)");
  const std::vector<Value> values = {std::nullopt, "", "  ", "it's \"q\" `b`", "Grüße 😀", std::string(200000, 'x')};
  for (const Value& v : values) db.execute("INSERT INTO t VALUES(?)", std::span(&v, 1));
  auto rows = db.query("SELECT v FROM t ORDER BY rowid");
  std::vector<Value> read;
  while (rows->next()) read.push_back(rows->value(0));
  EXPECT_EQ(read, values);
}

TEST_F(SqliteConnectionTest, RunsOneStatementOnlySoNoSecondOneCanBeSmuggledIn) {
  SqliteConnection db = created("one.db");
  db.execute("CREATE TABLE t(v TEXT);");
  EXPECT_THROW(db.execute("INSERT INTO t VALUES('a'); DROP TABLE t"), std::invalid_argument);
  auto rows = db.query("SELECT count(*) FROM t");
  ASSERT_TRUE(rows->next());
  EXPECT_EQ(rows->text(0), "0");
}

TEST_F(SqliteConnectionTest, TransactionRollsBackUnlessCommitted) {
  SqliteConnection db = created("tx.db");
  db.execute("CREATE TABLE t(v TEXT)");
  {
    SqliteTransaction transaction(db);
    db.execute("INSERT INTO t VALUES('dropped')");
  }
  {
    SqliteTransaction transaction(db);
    db.execute("INSERT INTO t VALUES('kept')");
    transaction.commit();
  }
  auto rows = db.query("SELECT v FROM t");
  ASSERT_TRUE(rows->next());
  EXPECT_EQ(rows->text(0), "kept");
  EXPECT_FALSE(rows->next());
}

TEST_F(SqliteConnectionTest, ErrorsCarryTheEngineMessage) {
  SqliteConnection db = created("errors.db");
  try {
    db.execute("DROP TABLE nowhere");
    FAIL();
  } catch (const DbError& e) {
    EXPECT_STREQ(e.what(), "no such table: nowhere");
  }
}

}  // namespace
}  // namespace varnolt::db
