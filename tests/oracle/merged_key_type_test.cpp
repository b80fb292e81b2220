#include <gtest/gtest.h>

#include "oracle/merged_key_type.h"

namespace varnolt::oracle {
namespace {

using db::ValueKind;
using Entry = plan::MergedKey::Entry;

// Two keys as the catalogue spells their types, and the column a typed result merges them
// into: its type and kind, and how each key enters it.
struct Case {
  const char* name;
  Dialect dialect;
  db::TypedColumn a, b;
  plan::MergedKey merged;
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class MergedKeyTypeTest : public ::testing::TestWithParam<Case> {};

TEST_P(MergedKeyTypeTest, HoldsEveryValueOfBothKeys) {
  const Case& c = GetParam();
  EXPECT_EQ(MergedKeyType(c.dialect, c.a, c.b), c.merged);
}

db::TypedColumn Key(const char* type, ValueKind kind) { return {"K", type, kind}; }

constexpr Dialect kOracle = Dialect::Oracle;
constexpr Dialect kStandIn = Dialect::StandIn;
constexpr ValueKind kNumber = ValueKind::Number, kText = ValueKind::Text;

INSTANTIATE_TEST_SUITE_P(
    Cases, MergedKeyTypeTest,
    ::testing::Values(
        // Keys of one type keep it.
        Case{"OneNumberType", kOracle, Key("NUMBER(9,0)", kNumber), Key("NUMBER(9,0)", kNumber),
             {"NUMBER(9,0)", kNumber, Entry::AsItIs, Entry::AsItIs}},
        Case{"OneTextType", kStandIn, Key("character varying(10)", kText), Key("character varying(10)", kText),
             {"character varying(10)", kText, Entry::AsItIs, Entry::AsItIs}},
        // Numbers: the digits before and after the point that either holds.
        Case{"NumberWiderByScale", kOracle, Key("NUMBER(9,0)", kNumber), Key("NUMBER(12,2)", kNumber),
             {"NUMBER(12,2)", kNumber, Entry::Converted, Entry::AsItIs}},
        Case{"NumberOfBothBounds", kOracle, Key("NUMBER(12,0)", kNumber), Key("NUMBER(6,4)", kNumber),
             {"NUMBER(16,4)", kNumber, Entry::Converted, Entry::Converted}},
        Case{"NumberOfANegativeScale", kOracle, Key("NUMBER(3,-2)", kNumber), Key("NUMBER(4,1)", kNumber),
             {"NUMBER(6,1)", kNumber, Entry::Converted, Entry::Converted}},
        Case{"NumberWithoutPrecision", kOracle, Key("NUMBER(*,0)", kNumber), Key("NUMBER(5,2)", kNumber),
             {"NUMBER", kNumber, Entry::Converted, Entry::Converted}},
        Case{"NumberUnconstrained", kOracle, Key("NUMBER(5,2)", kNumber), Key("NUMBER", kNumber),
             {"NUMBER", kNumber, Entry::Converted, Entry::AsItIs}},
        Case{"NumberBeyondOraclesPrecision", kOracle, Key("NUMBER(38,0)", kNumber), Key("NUMBER(10,10)", kNumber),
             {"NUMBER", kNumber, Entry::Converted, Entry::Converted}},
        Case{"FloatAndNumber", kOracle, Key("FLOAT(126)", kNumber), Key("NUMBER(5,0)", kNumber),
             {"NUMBER", kNumber, Entry::Converted, Entry::Converted}},
        Case{"StandInNumericOfTwoScales", kStandIn, Key("numeric(9,0)", kNumber), Key("numeric(12,2)", kNumber),
             {"numeric(12,2)", kNumber, Entry::Converted, Entry::AsItIs}},
        Case{"StandInIntegerAndBigint", kStandIn, Key("integer", kNumber), Key("bigint", kNumber),
             {"bigint", kNumber, Entry::Converted, Entry::AsItIs}},
        Case{"StandInIntegerAndNumeric", kStandIn, Key("integer", kNumber), Key("numeric(8,3)", kNumber),
             {"numeric(13,3)", kNumber, Entry::Converted, Entry::Converted}},
        Case{"StandInNumericUnconstrained", kStandIn, Key("smallint", kNumber), Key("numeric", kNumber),
             {"numeric", kNumber, Entry::Converted, Entry::AsItIs}},
        // Floating point: the 8-byte one.
        Case{"BinaryFloatAndDouble", kOracle, Key("BINARY_FLOAT", ValueKind::Float), Key("BINARY_DOUBLE", ValueKind::Float),
             {"BINARY_DOUBLE", ValueKind::Float, Entry::Converted, Entry::AsItIs}},
        Case{"StandInRealAndDouble", kStandIn, Key("double precision", ValueKind::Float), Key("real", ValueKind::Float),
             {"double precision", ValueKind::Float, Entry::AsItIs, Entry::Converted}},
        // Times: the longer fraction; a DATE has none.
        Case{"DateAndTimestamp", kOracle, Key("DATE", ValueKind::Timestamp), Key("TIMESTAMP(3)", ValueKind::Timestamp),
             {"TIMESTAMP(3)", ValueKind::Timestamp, Entry::Converted, Entry::AsItIs}},
        Case{"TimestampsOfTwoFractions", kOracle, Key("TIMESTAMP(9)", ValueKind::Timestamp),
             Key("TIMESTAMP(6)", ValueKind::Timestamp), {"TIMESTAMP(9)", ValueKind::Timestamp, Entry::AsItIs, Entry::Converted}},
        Case{"StandInTimestamps", kStandIn, Key("timestamp(3) without time zone", ValueKind::Timestamp),
             Key("timestamp without time zone", ValueKind::Timestamp),
             {"timestamp without time zone", ValueKind::Timestamp, Entry::Converted, Entry::AsItIs}},
        Case{"RawOfTwoLengths", kOracle, Key("RAW(16)", ValueKind::Binary), Key("RAW(8)", ValueKind::Binary),
             {"RAW(16)", ValueKind::Binary, Entry::AsItIs, Entry::Converted}},
        // Texts: the longer, in characters unless both count bytes, national if either is.
        Case{"VarcharsInCharacters", kOracle, Key("VARCHAR2(10 CHAR)", kText), Key("VARCHAR2(20 CHAR)", kText),
             {"VARCHAR2(20 CHAR)", kText, Entry::Converted, Entry::AsItIs}},
        Case{"VarcharsInBytes", kOracle, Key("VARCHAR2(30 BYTE)", kText), Key("VARCHAR2(20 BYTE)", kText),
             {"VARCHAR2(30 BYTE)", kText, Entry::AsItIs, Entry::Converted}},
        Case{"VarcharInBytesAndInCharacters", kOracle, Key("VARCHAR2(30 BYTE)", kText), Key("VARCHAR2(20 CHAR)", kText),
             {"VARCHAR2(30 CHAR)", kText, Entry::Converted, Entry::Converted}},
        Case{"VarcharAndNvarchar", kOracle, Key("VARCHAR2(10 BYTE)", kText), Key("NVARCHAR2(5)", kText),
             {"NVARCHAR2(10)", kText, Entry::Converted, Entry::Converted}},
        Case{"CharAndNchar", kOracle, Key("CHAR(4 CHAR)", kText), Key("NCHAR(4)", kText),
             {"NCHAR(4)", kText, Entry::Converted, Entry::AsItIs}},
        Case{"CharsOfTwoLengths", kOracle, Key("CHAR(4 CHAR)", kText), Key("CHAR(6 CHAR)", kText),
             {"VARCHAR2(6 CHAR)", kText, Entry::Converted, Entry::Converted}},
        Case{"CharAndVarchar", kOracle, Key("CHAR(4 BYTE)", kText), Key("VARCHAR2(3 BYTE)", kText),
             {"VARCHAR2(4 BYTE)", kText, Entry::Converted, Entry::Converted}},
        Case{"StandInVarcharAndText", kStandIn, Key("character varying(10)", kText), Key("text", kText),
             {"text", kText, Entry::Converted, Entry::AsItIs}},
        Case{"StandInCharacterAndVarchar", kStandIn, Key("character(5)", kText), Key("character varying(3)", kText),
             {"character varying(5)", kText, Entry::Converted, Entry::Converted}},
        // Two kinds: their texts, in a text column long enough for both.
        Case{"NumberAndVarchar", kOracle, Key("NUMBER(9,0)", kNumber), Key("VARCHAR2(5 CHAR)", kText),
             {"VARCHAR2(10 CHAR)", kText, Entry::TextConverted, Entry::Converted}},
        Case{"NumberAndALongerVarchar", kOracle, Key("NUMBER(12,2)", kNumber), Key("VARCHAR2(40 BYTE)", kText),
             {"VARCHAR2(40 BYTE)", kText, Entry::TextConverted, Entry::AsItIs}},
        Case{"NumberBelowOneAndVarchar", kOracle, Key("NUMBER(3,5)", kNumber), Key("VARCHAR2(2 BYTE)", kText),
             {"VARCHAR2(8 BYTE)", kText, Entry::TextConverted, Entry::Converted}},
        Case{"UnconstrainedNumberAndNvarchar", kOracle, Key("NUMBER", kNumber), Key("NVARCHAR2(10)", kText),
             {"NVARCHAR2(65)", kText, Entry::TextConverted, Entry::Converted}},
        Case{"DateAndChar", kOracle, Key("CHAR(10 CHAR)", kText), Key("DATE", ValueKind::Timestamp),
             {"VARCHAR2(30 CHAR)", kText, Entry::Converted, Entry::TextConverted}},
        Case{"NumberAndBinaryDouble", kOracle, Key("NUMBER(5,0)", kNumber), Key("BINARY_DOUBLE", ValueKind::Float),
             {"VARCHAR2(24 BYTE)", kText, Entry::TextConverted, Entry::TextConverted}},
        Case{"RawAndVarchar", kOracle, Key("RAW(16)", ValueKind::Binary), Key("VARCHAR2(10 CHAR)", kText),
             {"VARCHAR2(32 CHAR)", kText, Entry::TextConverted, Entry::Converted}},
        Case{"StandInIntegerAndVarchar", kStandIn, Key("integer", kNumber), Key("character varying(10)", kText),
             {"character varying(11)", kText, Entry::TextConverted, Entry::Converted}},
        Case{"StandInNumericAndText", kStandIn, Key("numeric", kNumber), Key("character varying(10)", kText),
             {"text", kText, Entry::TextConverted, Entry::Converted}},
        Case{"StandInDateAndTimestamp", kStandIn, Key("date", ValueKind::Date),
             Key("timestamp without time zone", ValueKind::Timestamp),
             {"character varying(30)", kText, Entry::TextConverted, Entry::TextConverted}}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace varnolt::oracle
