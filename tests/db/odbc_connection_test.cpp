#include <gtest/gtest.h>

#include "db/db_error.h"
#include "oracle/identifier.h"
#include "support/standin.h"

namespace varnolt::db {
namespace {

using test::DroppedAtEnd;
using test::StandinConnection;
using test::UniqueName;

std::vector<Value> column(OdbcConnection& connection, const std::string& sql) {
  auto rows = connection.query(sql);
  std::vector<Value> values;
  while (rows->next()) values.push_back(rows->value(0));
  return values;
}

TEST(OdbcConnection, ReportsTheDriversMessageWhenLoginFails) {
  core::Login login = test::StandinLogin();
  login.password += "-wrong";
  OdbcConnection connection;
  try {
    connection.open("Driver={Microsoft ODBC for Oracle};Server=" + login.serviceId + ";Uid=" + login.user +
                    ";Pwd=" + login.password + ";");
    FAIL() << "logged in with a wrong password";
  } catch (const DbError& e) {
    EXPECT_NE(std::string(e.what()).find("password authentication failed"), std::string::npos) << e.what();
    EXPECT_EQ(std::string(e.what()).find(login.password), std::string::npos) << "the password leaked into the message";
  }
  EXPECT_FALSE(connection.isOpen());
}

// Whether a login could have timed out, the caller learns from the time-out the driver
// took, kept after a failed login too; none when none was asked for.
TEST(OdbcConnection, SaysWhichLoginTimeOutTheDriverTook) {
  const core::Login login = test::StandinLogin();
  const std::string text = "Driver={Microsoft ODBC for Oracle};Server=" + login.serviceId + ";Uid=" + login.user + ";Pwd=";
  OdbcConnection connection;
  connection.open(text + login.password + ";", {.loginTimeoutSeconds = 7, .queryTimeoutSeconds = std::nullopt});
  EXPECT_EQ(connection.loginTimeoutSeconds(), 7);
  connection.open(text + login.password + ";");
  EXPECT_EQ(connection.loginTimeoutSeconds(), std::nullopt);
  EXPECT_THROW(connection.open(text + "wrong-" + login.password + ";", {.loginTimeoutSeconds = 3, .queryTimeoutSeconds = {}}),
               DbError);
  EXPECT_EQ(connection.loginTimeoutSeconds(), 3);
}

TEST(OdbcConnection, ReportsEveryDiagnosticOfAFailedStatement) {
  OdbcConnection connection = StandinConnection();
  try {
    connection.execute("SELEKT 1");
    FAIL();
  } catch (const DbError& e) {
    EXPECT_NE(std::string(e.what()).find("syntax error"), std::string::npos) << e.what();
    EXPECT_EQ(e.sqlState().size(), 5u);
  }
}

// Values go through both read paths: bounded columns in blocks, long text whole.
TEST(OdbcConnection, ReadsValuesWholeInBothReadPaths) {
  OdbcConnection connection = StandinConnection();
  const std::string table = UniqueName("odbc_values");
  DroppedAtEnd cleanup(table);
  const std::string quoted = oracle::QuoteOracleName(table);
  connection.execute("CREATE TABLE " + quoted + " (n integer, short_text varchar(40), long_text text)");
  const std::vector<Value> samples = {std::nullopt, "", "   ", "it's \"quoted\" `x`", "Grüße 😀 日本",
                                      "line\nbreak\ttab", "'); DROP TABLE t; --"};
  const std::string big(150000, 'y');
  std::vector<Value> rows;
  for (std::size_t i = 0; i < samples.size(); ++i) {
    rows.insert(rows.end(), {std::to_string(i), samples[i], i == 3 ? Value(big + "😀") : samples[i]});
  }
  connection.executeBatch("INSERT INTO " + quoted + " VALUES (?, ?, ?)", 3, rows);

  EXPECT_EQ(column(connection, "SELECT short_text FROM " + quoted + " ORDER BY n"), samples);
  std::vector<Value> expectedLong = samples;
  expectedLong[3] = big + "😀";
  EXPECT_EQ(column(connection, "SELECT long_text FROM " + quoted + " ORDER BY n"), expectedLong);
}

TEST(OdbcConnection, ReadsEveryRowAcrossManyBlocks) {
  OdbcConnection connection = StandinConnection();
  auto rows = connection.query("SELECT g, 'v' || g FROM generate_series(1, 5003) AS g");
  EXPECT_EQ(rows->columnCount(), 2);
  int count = 0;
  while (rows->next()) {
    ++count;
    ASSERT_EQ(rows->text(0), std::to_string(count));
    ASSERT_EQ(rows->text(1), "v" + std::to_string(count));
  }
  EXPECT_EQ(count, 5003);
}

TEST(OdbcConnection, GivesNumbersAndDatesInTheDriversTextForm) {
  OdbcConnection connection = StandinConnection();
  auto rows = connection.query(
      "SELECT 42, CAST(-3.25 AS numeric(6,2)), DATE '2013-11-07', TIMESTAMP '2013-11-07 13:45:00', CAST(NULL AS integer)");
  ASSERT_TRUE(rows->next());
  EXPECT_EQ(rows->text(0), "42");
  EXPECT_EQ(rows->text(1), "-3.25");
  EXPECT_EQ(rows->text(2), "2013-11-07");
  EXPECT_EQ(rows->text(3), "2013-11-07 13:45:00");
  EXPECT_TRUE(rows->isNull(4));
}

TEST(OdbcConnection, BatchStopsAtARejectedRowAndSaysWhy) {
  OdbcConnection connection = StandinConnection();
  const std::string table = UniqueName("odbc_reject");
  DroppedAtEnd cleanup(table);
  const std::string quoted = oracle::QuoteOracleName(table);
  connection.execute("CREATE TABLE " + quoted + " (v varchar(5))");
  const std::vector<Value> rows = {"ok", "much too long", "ok2"};
  try {
    connection.executeBatch("INSERT INTO " + quoted + " VALUES (?)", 1, rows);
    FAIL() << "a value longer than its column was accepted";
  } catch (const DbError& e) {
    EXPECT_NE(std::string(e.what()).find("too long"), std::string::npos) << e.what();
  }
}

// Typed numbers go exactly, however many digits they have: beyond the 38 digits a
// decimal parameter may declare, and to 130 places after the point. Both ways of binding
// are used: parameter arrays for several rows, none for a single row.
TEST(OdbcConnection, SendsTypedNumbersOfAnyWidthExactly) {
  OdbcConnection connection = StandinConnection();
  const std::string table = UniqueName("odbc_numbers");
  DroppedAtEnd cleanup(table);
  const std::string quoted = oracle::QuoteOracleName(table);
  connection.execute("CREATE TABLE " + quoted + " (k integer, n numeric, s numeric(12,3), i integer, b bigint)");
  const std::string tiny = "0." + std::string(129, '0') + "1";
  const std::vector<Value> rows = {
      "1", "10000000000000000000000000000000000000000", "-12.5", "42", "9223372036854775807",
      "2", tiny, "0.001", "-2147483648", "-9223372036854775808",
      "3", "0.1234567890123456789012345678901234567891", "123456789.123", std::nullopt, "0",
  };
  const std::vector<ValueKind> kinds(5, ValueKind::Number);
  const std::string insert = "INSERT INTO " + quoted + " VALUES (?, ?, ?, ?, ?)";
  connection.executeBatch(insert, 5, rows, kinds);
  connection.executeBatch(insert, 5, std::vector<Value>{"4", "-10000000000000000000000000000000000000000", "0.001", "7", "-7"},
                          kinds);

  auto read = connection.query("SELECT CAST(n AS VARCHAR), CAST(s AS VARCHAR), CAST(i AS VARCHAR), CAST(b AS VARCHAR) FROM " +
                               quoted + " ORDER BY k");
  std::vector<std::vector<Value>> back;
  while (read->next()) back.push_back({read->value(0), read->value(1), read->value(2), read->value(3)});
  EXPECT_EQ(back, (std::vector<std::vector<Value>>{
                      {"10000000000000000000000000000000000000000", "-12.500", "42", "9223372036854775807"},
                      {tiny, "0.001", "-2147483648", "-9223372036854775808"},
                      {"0.1234567890123456789012345678901234567891", "123456789.123", std::nullopt, "0"},
                      {"-10000000000000000000000000000000000000000", "0.001", "7", "-7"}}));
}

// A statement read as a recordset outlives the parameters it ran with: the driver is
// left pointing at none of them (the sanitizers see it otherwise).
TEST(OdbcConnection, ReadsAParameterisedQueryAfterItsParametersHaveGone) {
  OdbcConnection connection = StandinConnection();
  const struct {
    const char* sql;
    std::vector<Value> parameters;
  } queries[] = {
      {"SELECT g, 'v' || g FROM generate_series(1, 2503) AS g WHERE g % CAST(? AS integer) = 0", {"3"}},
      {"SELECT g, ? || g FROM generate_series(1, 2503) AS g WHERE g % CAST(? AS integer) = 0", {"v", "3"}},
  };
  for (const auto& q : queries) {
    std::unique_ptr<Recordset> rows = connection.query(q.sql, q.parameters);
    int count = 0;
    while (rows->next()) {
      ++count;
      ASSERT_EQ(rows->text(0), std::to_string(3 * count)) << q.sql;
      ASSERT_EQ(rows->text(1), "v" + std::to_string(3 * count)) << q.sql;
    }
    EXPECT_EQ(count, 834) << q.sql;
  }
  const std::string table = UniqueName("odbc_batch");
  DroppedAtEnd cleanup(table);
  const std::string quoted = oracle::QuoteOracleName(table);
  connection.execute("CREATE TABLE " + quoted + " (n integer)");
  std::vector<Value> rows;
  for (int i = 0; i < 2500; ++i) rows.push_back(std::to_string(i));
  connection.executeBatch("INSERT INTO " + quoted + " VALUES (?)", 1, rows);
  EXPECT_EQ(column(connection, "SELECT COUNT(*) FROM " + quoted), std::vector<Value>{"2500"});
}

TEST(OdbcConnection, CommitsOrRollsBackWhenAutoCommitIsOff) {
  OdbcConnection connection = StandinConnection();
  const std::string table = UniqueName("odbc_tx");
  DroppedAtEnd cleanup(table);
  const std::string quoted = oracle::QuoteOracleName(table);
  connection.execute("CREATE TABLE " + quoted + " (v varchar(5))");
  connection.setAutoCommit(false);
  const Value first = "one", second = "two";
  connection.execute("INSERT INTO " + quoted + " VALUES (?)", std::span(&first, 1));
  connection.commit();
  connection.execute("INSERT INTO " + quoted + " VALUES (?)", std::span(&second, 1));
  connection.rollback();
  connection.setAutoCommit(true);
  EXPECT_EQ(column(connection, "SELECT v FROM " + quoted), std::vector<Value>{"one"});
}

}  // namespace
}  // namespace varnolt::db
