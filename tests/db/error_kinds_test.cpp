#include <gtest/gtest.h>

#include <functional>
#include <sqlite3.h>
#include <stdexcept>
#include <string>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "core/refusal.h"
#include "db/db_error.h"
#include "db/odbc_connection.h"
#include "db/sqlite_connection.h"
#include "db/value_forms.h"
#include "db/value_kind.h"

namespace varnolt::db {
namespace {

enum class Kind { None, Provider, Refusal, ProgrammingError, Other };

// Which kind of failure the action ends in: a caller tells a provider's failure, the
// program's refusal and a bug apart by type alone.
Kind KindOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const DbError&) {
    return Kind::Provider;
  } catch (const core::Refusal&) {
    return Kind::Refusal;
  } catch (const std::logic_error&) {
    return Kind::ProgrammingError;
  } catch (...) {
    return Kind::Other;
  }
  return Kind::None;
}

class ErrorKindsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder.isValid());
    staging.open(path, SqliteConnection::OpenMode::ReadWriteCreate);
    staging.execute("CREATE TABLE t(k TEXT PRIMARY KEY, v TEXT NOT NULL CHECK (v <> 'no'))");
    staging.execute("INSERT INTO t VALUES('a', 'x')");
  }

  // The extended result code of the SQLite failure that the action ends in; 0 when none.
  static int ExtendedCodeOf(const std::function<void()>& action) {
    try {
      action();
    } catch (const SqliteError& failure) {
      EXPECT_EQ(failure.primaryCode(), failure.extendedCode() & 0xff);
      EXPECT_EQ(failure.nativeError(), 0) << "an SQLite code must never read as a server's error number";
      return failure.extendedCode();
    }
    return 0;
  }

  QTemporaryDir folder;
  std::string path = QDir(folder.path()).filePath("temp.mdb").toStdString();
  SqliteConnection staging;
};

TEST_F(ErrorKindsTest, EachFailureIsOfItsKind) {
  const std::vector<TypedColumn> columns = {{"ID", "NUMBER", ValueKind::Number}};
  const std::vector<Value> threeValues = {"1", "2", "3"};
  OdbcConnection closedServer;
  SqliteConnection closedStaging;
  const struct {
    const char* what;
    std::function<void()> action;
    Kind kind;
  } cases[] = {
      {"a statement SQLite rejects", [&] { staging.execute("SELEC 1"); }, Kind::Provider},
      {"a row against a constraint", [&] { staging.execute("INSERT INTO t VALUES('a', 'y')"); }, Kind::Provider},
      {"a missing staging file", [&] { SqliteConnection().open(QDir(folder.path()).filePath("no/x").toStdString()); },
       Kind::Provider},
      {"a value text of no number", [] { NumberForm("1,5"); }, Kind::Provider},
      {"a date text out of range", [] { ParseDateTimeForm("2024-13-01"); }, Kind::Provider},
      {"a key field that is not a column", [&] { SameKindPairs(columns, {"NAME"}, columns, {"ID"}); }, Kind::Refusal},
      {"two statements at once", [&] { staging.execute("SELECT 1; SELECT 2"); }, Kind::ProgrammingError},
      {"an empty statement", [&] { staging.execute("  "); }, Kind::ProgrammingError},
      {"a closed staging connection", [&] { closedStaging.execute("SELECT 1"); }, Kind::ProgrammingError},
      {"a closed server connection", [&] { closedServer.query("SELECT 1"); }, Kind::ProgrammingError},
      {"a commit on a closed server connection", [&] { closedServer.commit(); }, Kind::ProgrammingError},
      {"a batch without parameters", [&] { closedServer.executeBatch("INSERT", 0, threeValues); },
       Kind::ProgrammingError},
      {"a well-formed statement", [&] { staging.execute("SELECT 1"); }, Kind::None},
  };
  for (const auto& c : cases) EXPECT_EQ(KindOf(c.action), c.kind) << c.what;
}

// SQLite's own extended code comes with its failure, so that a caller can tell a full disk
// from a locked file from a row against a constraint.
TEST_F(ErrorKindsTest, SqliteFailuresKeepTheirExtendedCodes) {
  QFile noise(QString::fromStdString(QDir(folder.path()).filePath("noise.mdb").toStdString()));
  ASSERT_TRUE(noise.open(QIODevice::WriteOnly));
  noise.write(QByteArray(4096, '\x5a'));
  noise.close();
  const struct {
    const char* what;
    std::function<void()> action;
    int code;
  } cases[] = {
      {"a key taken", [&] { staging.execute("INSERT INTO t VALUES('a', 'y')"); }, SQLITE_CONSTRAINT_PRIMARYKEY},
      {"a null where none may be", [&] { staging.execute("INSERT INTO t VALUES('b', NULL)"); },
       SQLITE_CONSTRAINT_NOTNULL},
      {"a check refused", [&] { staging.execute("INSERT INTO t VALUES('c', 'no')"); }, SQLITE_CONSTRAINT_CHECK},
      {"no such table", [&] { staging.execute("SELECT * FROM missing"); }, SQLITE_ERROR},
      {"a missing file", [&] { SqliteConnection().open(QDir(folder.path()).filePath("no/x").toStdString()); },
       SQLITE_CANTOPEN},
      {"a file that is not a database", [&] { SqliteConnection().open(noise.fileName().toStdString()); },
       SQLITE_NOTADB},
      {"a write to a read-only session",
       [&] {
         staging.execute("PRAGMA query_only = ON");
         staging.execute("INSERT INTO t VALUES('d', 'y')");
       },
       SQLITE_READONLY},
  };
  for (const auto& c : cases) EXPECT_EQ(ExtendedCodeOf(c.action), c.code) << c.what;

  // A constraint's row is the same failure through a prepared statement's own step.
  staging.execute("PRAGMA query_only = OFF");
  SqliteStatement insert = staging.prepare("INSERT INTO t VALUES(?, 'y')");
  insert.bindText(1, "a");
  EXPECT_EQ(ExtendedCodeOf([&] { insert.step(); }), SQLITE_CONSTRAINT_PRIMARYKEY);
}

}  // namespace
}  // namespace varnolt::db
