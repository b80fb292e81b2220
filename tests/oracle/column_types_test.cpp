#include <gtest/gtest.h>

#include "core/refusal.h"
#include "oracle/column_types.h"
#include "oracle/identifier.h"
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

// The stand-in joins in the server every column but bytes, whose text there is not the
// driver's, as Oracle joins no BLOB.
TEST(ColumnTypes, TheStandInRefusesOnlyBytesInTheServer) {
  db::OdbcConnection server = test::StandinConnection();
  const std::string table = test::UniqueName("TYPES");
  test::DroppedAtEnd drop(table);
  test::CreateServerTable(server, table, R"("X" xml, "T" text)", {});
  EXPECT_NO_THROW(RefuseColumnsTheRunCannotCarry(server, "", table, db::ValueMode::Text, TableUse::InServerRun));
  server.execute("ALTER TABLE " + oracle::QuoteOracleName(table) + R"( ADD COLUMN "B" bytea)");
  EXPECT_THROW(RefuseColumnsTheRunCannotCarry(server, "", table, db::ValueMode::Text, TableUse::InServerRun),
               core::Refusal);
  EXPECT_NO_THROW(RefuseColumnsTheRunCannotCarry(server, "", table, db::ValueMode::Text, TableUse::StagingRun));
}

}  // namespace
}  // namespace varnolt::oracle
