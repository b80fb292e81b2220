#include <gtest/gtest.h>

#include <algorithm>

#include "db/db_error.h"
#include "join/headless_join_page.h"
#include "oracle/catalogue.h"
#include "oracle/identifier.h"
#include "support/standin.h"

namespace varnolt::oracle {
namespace {

using test::DroppedAtEnd;
using test::UniqueName;

struct NoEvents final : core::EventYield {
  void processEvents() override {}
};

TEST(FillTableList, AppendsEverySchemaTableOnceAfterTheEntriesAlreadyThere) {
  db::OdbcConnection server = test::StandinConnection();
  const std::string plain = UniqueName("CATALOGUE"), odd = UniqueName("lower case");
  DroppedAtEnd dropPlain(plain), dropOdd(odd);
  server.execute("CREATE TABLE " + QuoteOracleName(plain) + " (id integer)");
  server.execute("CREATE TABLE " + QuoteOracleName(odd) + " (id integer)");

  test::EntryList list;
  list.addItem("kept");
  NoEvents events;
  core::ThrottledYield yield(events);
  FillTableList(list, test::StandinLogin(), yield);

  auto catalogue = server.query("select table_name from user_tables");
  std::vector<std::string> expected = {"kept"};
  while (catalogue->next()) expected.emplace_back(catalogue->text(0));
  EXPECT_EQ(list.entries, expected);
  EXPECT_EQ(std::count(list.entries.begin(), list.entries.end(), plain), 1);
  EXPECT_EQ(std::count(list.entries.begin(), list.entries.end(), odd), 1);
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
