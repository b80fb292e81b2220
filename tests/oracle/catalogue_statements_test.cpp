#include <gtest/gtest.h>

#include <algorithm>

#include "oracle/catalogue_statements.h"
#include "oracle/dialect.h"
#include "oracle/name_limits.h"
#include "support/statement_shape.h"

// The statements the Oracle dialect sends: a bound text (national character data) only
// ever in a comparison, never beside a VARCHAR2 inside COALESCE, NVL, DECODE or CASE,
// where Oracle would fail the statement with ORA-12704.
namespace varnolt::oracle {
namespace {

const SchemaTable kOwn{"", "EMP"};
const SchemaTable kOther{"HR", "EMP"};

TEST(CatalogueStatements, NoBoundValueStandsWhereOracleWouldSetItBesideText) {
  const struct {
    const char* label;
    BoundStatement statement;
  } cases[] = {
      {"a table of the schema", OwnTableQuery("EMP")},
      {"an object bearing a table's name", NameTakerQuery("EMP")},
      {"a readable table", ReadableTableQuery(kOther)},
      {"a readable table's columns", ReadableColumnsQuery(kOther)},
      {"Oracle's column types, own schema", ColumnTypesQuery(Dialect::Oracle, kOwn)},
      {"Oracle's column types, another schema", ColumnTypesQuery(Dialect::Oracle, kOther)},
      {"the stand-in's column types, own schema", ColumnTypesQuery(Dialect::StandIn, kOwn)},
      {"the stand-in's column types, another schema", ColumnTypesQuery(Dialect::StandIn, kOther)},
      {"the name probe", {LongNameProbe(), {}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string& text = c.statement.text;
    EXPECT_FALSE(test::MarkBesideOtherText(text)) << text;
    EXPECT_EQ(static_cast<std::size_t>(std::count(text.begin(), text.end(), '?')), c.statement.parameters.size())
        << text;
    // A bound null is what once stood for the own schema.
    for (const db::Value& value : c.statement.parameters) EXPECT_TRUE(value) << text;
  }
  db::ServerInfo oracle;
  oracle.dbmsName = "Oracle";
  for (const std::string& statement : SessionSetup(oracle)) EXPECT_FALSE(test::MarkBesideOtherText(statement));
}

TEST(CatalogueStatements, TheOwnSchemaIsNamedByTheServerAnotherIsBound) {
  const BoundStatement own = ColumnTypesQuery(Dialect::Oracle, kOwn);
  EXPECT_EQ(own.text,
            "SELECT column_name, data_type, data_type_owner, data_length, data_precision, data_scale, char_length,"
            " char_used FROM all_tab_columns WHERE owner = USER AND table_name = ? ORDER BY column_id");
  EXPECT_EQ(own.parameters, (std::vector<db::Value>{"EMP"}));
  const BoundStatement other = ColumnTypesQuery(Dialect::Oracle, kOther);
  EXPECT_EQ(other.text,
            "SELECT column_name, data_type, data_type_owner, data_length, data_precision, data_scale, char_length,"
            " char_used FROM all_tab_columns WHERE owner = ? AND table_name = ? ORDER BY column_id");
  EXPECT_EQ(other.parameters, (std::vector<db::Value>{"HR", "EMP"}));

  const BoundStatement standInOwn = ColumnTypesQuery(Dialect::StandIn, kOwn);
  EXPECT_NE(standInOwn.text.find(" WHERE n.nspname = current_schema() AND c.relname = ? "), std::string::npos)
      << standInOwn.text;
  EXPECT_EQ(standInOwn.parameters, (std::vector<db::Value>{"EMP"}));
  const BoundStatement standInOther = ColumnTypesQuery(Dialect::StandIn, kOther);
  EXPECT_NE(standInOther.text.find(" WHERE n.nspname = ? AND c.relname = ? "), std::string::npos)
      << standInOther.text;
  EXPECT_EQ(standInOther.parameters, (std::vector<db::Value>{"HR", "EMP"}));
}

// The check above finds a mark wherever Oracle would set a bound value beside another
// branch's text, and nowhere else.
TEST(StatementShape, FindsAMarkInsideAChoiceBetweenValuesOnly) {
  const struct {
    const char* sql;
    bool found;
  } cases[] = {
      {"SELECT 1 FROM all_tab_columns WHERE owner = COALESCE(?, USER) AND table_name = ?", true},
      {"SELECT nvl (?, 'x') FROM dual", true},
      {"SELECT NVL2(a, 'x', ?) FROM t", true},
      {"SELECT DECODE(a, ?, 1, 0) FROM t", true},
      {"SELECT CASE WHEN a = ? THEN 1 END FROM t", true},
      {"SELECT CASE a WHEN 'x' THEN (b) ELSE ? END FROM t", true},
      {"SELECT COALESCE(a, UPPER(?)) FROM t", true},
      {"SELECT 1 FROM t WHERE a = ? AND b IN (?, ?)", false},
      {"SELECT COALESCE(a, b) FROM t WHERE c = ?", false},
      {"SELECT CASE WHEN a = b THEN 1 END FROM t WHERE c = ?", false},
      {"SELECT 'COALESCE(?' FROM t", false},
      {R"(SELECT "NVL(?" FROM t)", false},
      {"SELECT my_coalesce(?) FROM t", false},
  };
  for (const auto& c : cases) EXPECT_EQ(test::MarkBesideOtherText(c.sql), c.found) << c.sql;
}

// Oracle keeps a dropped table in ALL_TABLES (DROPPED = 'YES') until the recycle bin is
// purged, and lists its own users' schemas beside the user's; the stand-in's view has no
// recycle bin, and its own schemas are PostgreSQL's and its Oracle look-alike catalogue.
TEST(CatalogueStatements, TheSchemaListLeavesOutTheRecycleBinAndPutsTheServersOwnLast) {
  const struct {
    Dialect dialect;
    const char* text;
  } cases[] = {
      {Dialect::Oracle,
       "SELECT t.owner FROM all_tables t LEFT JOIN all_users u ON u.username = t.owner WHERE t.dropped = 'NO'"
       " GROUP BY t.owner, u.oracle_maintained"
       " ORDER BY CASE WHEN u.oracle_maintained = 'Y' THEN 1 ELSE 0 END, t.owner"},
      {Dialect::StandIn,
       "SELECT owner FROM all_tables GROUP BY owner"
       " ORDER BY owner IN ('pg_catalog', 'information_schema', 'oracle_compat'), owner"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dialect == Dialect::Oracle ? "Oracle" : "the stand-in");
    EXPECT_EQ(SchemaNamesQuery(c.dialect), c.text);
  }
}

}  // namespace
}  // namespace varnolt::oracle
