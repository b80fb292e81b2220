#include <gtest/gtest.h>

#include "oracle/typed_columns.h"

namespace varnolt::oracle {
namespace {

using db::ValueKind;

// Oracle's catalogue rows, as ALL_TAB_COLUMNS gives them, and the type the result's
// column is created with.
TEST(TypedColumns, OracleColumnsKeepTheirTypeWithLengthPrecisionAndScale) {
  const struct {
    OracleColumn column;
    const char* type;
    ValueKind kind;
  } cases[] = {
      {{.dataType = "NUMBER", .dataLength = 22, .precision = 7, .scale = 2}, "NUMBER(7,2)", ValueKind::Number},
      {{.dataType = "NUMBER", .dataLength = 22, .precision = 10, .scale = 0}, "NUMBER(10,0)", ValueKind::Number},
      {{.dataType = "NUMBER", .dataLength = 22, .scale = 0}, "NUMBER(*,0)", ValueKind::Number},
      {{.dataType = "NUMBER", .dataLength = 22}, "NUMBER", ValueKind::Number},
      {{.dataType = "FLOAT", .dataLength = 22, .precision = 126}, "FLOAT(126)", ValueKind::Number},
      {{.dataType = "BINARY_DOUBLE", .dataLength = 8}, "BINARY_DOUBLE", ValueKind::Float},
      {{.dataType = "BINARY_FLOAT", .dataLength = 4}, "BINARY_FLOAT", ValueKind::Float},
      {{.dataType = "DATE", .dataLength = 7}, "DATE", ValueKind::Timestamp},
      {{.dataType = "TIMESTAMP(9)", .dataLength = 11, .scale = 9}, "TIMESTAMP(9)", ValueKind::Timestamp},
      {{.dataType = "VARCHAR2", .dataLength = 80, .charLength = 20, .charUsed = "C"}, "VARCHAR2(20 CHAR)", ValueKind::Text},
      {{.dataType = "VARCHAR2", .dataLength = 4000, .charLength = 4000, .charUsed = "B"}, "VARCHAR2(4000 BYTE)",
       ValueKind::Text},
      {{.dataType = "CHAR", .dataLength = 3, .charLength = 3, .charUsed = "B"}, "CHAR(3 BYTE)", ValueKind::Text},
      {{.dataType = "NVARCHAR2", .dataLength = 40, .charLength = 20, .charUsed = "C"}, "NVARCHAR2(20)", ValueKind::Text},
      {{.dataType = "NCHAR", .dataLength = 2, .charLength = 1, .charUsed = "C"}, "NCHAR(1)", ValueKind::Text},
      {{.dataType = "RAW", .dataLength = 16}, "RAW(16)", ValueKind::Binary},
  };
  for (const auto& c : cases) {
    OracleColumn column = c.column;
    column.name = "C";
    const std::optional<db::TypedColumn> carried = CarriedOracleColumn(column);
    ASSERT_TRUE(carried) << c.type;
    EXPECT_EQ(*carried, (db::TypedColumn{"C", c.type, c.kind}));
  }
}

TEST(TypedColumns, OracleColumnsATypedResultCannotCarryAreRefused) {
  for (const char* type : {"CLOB", "NCLOB", "BLOB", "BFILE", "LONG", "LONG RAW", "ROWID", "UROWID",
                           "INTERVAL DAY(2) TO SECOND(6)", "INTERVAL YEAR(2) TO MONTH", "TIMESTAMP(6) WITH TIME ZONE",
                           "TIMESTAMP(6) WITH LOCAL TIME ZONE", "REF"}) {
    EXPECT_FALSE(CarriedOracleColumn({.name = "C", .dataType = type})) << type;
  }
  EXPECT_FALSE(CarriedOracleColumn({.name = "C", .dataType = "XMLTYPE", .typeOwner = "SYS"}));
  EXPECT_FALSE(CarriedOracleColumn({.name = "C", .dataType = "ADDRESS_T", .typeOwner = "SCOTT"}));
}

}  // namespace
}  // namespace varnolt::oracle
