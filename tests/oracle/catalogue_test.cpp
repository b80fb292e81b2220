#include <gtest/gtest.h>

#include <algorithm>

#include "db/db_error.h"
#include "oracle/catalogue.h"
#include "oracle/identifier.h"
#include "support/standin.h"

namespace varnolt::oracle {
namespace {

using test::DroppedAtEnd;
using test::UniqueName;

TEST(TableNames, ListsEverySchemaTableOnceInTheServersOrder) {
  db::OdbcConnection server = test::StandinConnection();
  const std::string plain = UniqueName("CATALOGUE"), odd = UniqueName("lower case");
  DroppedAtEnd dropPlain(plain), dropOdd(odd);
  server.execute("CREATE TABLE " + QuoteOracleName(plain) + " (id integer)");
  server.execute("CREATE TABLE " + QuoteOracleName(odd) + " (id integer)");

  const std::vector<std::string> names = TableNames(test::StandinLogin());

  auto catalogue = server.query("select table_name from user_tables");
  std::vector<std::string> expected;
  while (catalogue->next()) expected.emplace_back(catalogue->text(0));
  EXPECT_EQ(names, expected);
  EXPECT_EQ(std::count(names.begin(), names.end(), plain), 1);
  EXPECT_EQ(std::count(names.begin(), names.end(), odd), 1);
}

TEST(TableColumnNames, ListsTheColumnsInOrderWhateverTheTableHolds) {
  db::OdbcConnection server = test::StandinConnection();
  const std::string odd = UniqueName("emp \"x\" data"), empty = UniqueName("EMPTY");
  DroppedAtEnd dropOdd(odd), dropEmpty(empty);
  server.execute("CREATE TABLE " + QuoteOracleName(odd) + R"( ("ZED" integer, "alpha" text, "Mid Name" text))");
  server.execute("INSERT INTO " + QuoteOracleName(odd) + " VALUES (1, 'a', 'b')");
  server.execute("CREATE TABLE " + QuoteOracleName(empty) + R"( ("ID" integer, "NAME" text))");

  EXPECT_EQ(TableColumnNames(test::StandinLogin(), odd), (std::vector<std::string>{"ZED", "alpha", "Mid Name"}));
  EXPECT_EQ(TableColumnNames(test::StandinLogin(), empty), (std::vector<std::string>{"ID", "NAME"}));
}

TEST(TableColumnNames, ReportsTheServersTextForATableThatIsGone) {
  try {
    TableColumnNames(test::StandinLogin(), UniqueName("GONE"));
    FAIL() << "listed the columns of a table that does not exist";
  } catch (const db::DbError& e) {
    EXPECT_NE(std::string(e.what()).find("does not exist"), std::string::npos) << e.what();
  }
}

}  // namespace
}  // namespace varnolt::oracle
