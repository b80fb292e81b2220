#include <gtest/gtest.h>

#include "oracle/column_types.h"
#include "oracle/table_columns.h"
#include "support/server_tables.h"
#include "support/standin.h"

namespace varnolt::oracle {
namespace {

// Oracle's catalogue names, as USER_TAB_COLUMNS gives them.
TEST(ColumnTypes, OnlyTypesTheServerTurnsIntoTextAreCarried) {
  struct Case {
    const char* type;
    const char* owner;
    bool carried;
  };
  const Case cases[] = {
      {"VARCHAR2", "", true},        {"NVARCHAR2", "", true},        {"CHAR", "", true},
      {"NUMBER", "", true},          {"FLOAT", "", true},            {"BINARY_DOUBLE", "", true},
      {"DATE", "", true},            {"TIMESTAMP(6)", "", true},     {"TIMESTAMP(6) WITH TIME ZONE", "", true},
      {"RAW", "", true},             {"CLOB", "", true},             {"NCLOB", "", true},
      {"LONG", "", false},           {"LONG RAW", "", false},        {"BLOB", "", false},
      {"BFILE", "", false},          {"XMLTYPE", "SYS", false},      {"SDO_GEOMETRY", "MDSYS", false},
      {"ADDRESS_T", "SCOTT", false}, {"REF", "", false},
  };
  for (const Case& c : cases) EXPECT_EQ(ServerCarriesAsText(c.type, c.owner), c.carried) << c.type << " " << c.owner;
}

// The stand-in has no such columns: nothing is asked or refused, whatever the types.
TEST(ColumnTypes, TheStandInRefusesNothing) {
  db::OdbcConnection server = test::StandinConnection();
  const std::string table = test::UniqueName("TYPES");
  test::DroppedAtEnd drop(table);
  test::CreateServerTable(server, table, R"("B" bytea, "X" xml, "T" text)", {});
  EXPECT_NO_THROW(RefuseColumnsTheRunCannotCarry(server, "", table, db::ValueMode::Text, ValuesMadeBy::Server));
}

}  // namespace
}  // namespace varnolt::oracle
