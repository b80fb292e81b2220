#include <gtest/gtest.h>

#include "oracle/connection_string.h"

namespace varnolt::oracle {
namespace {

TEST(OracleConnectionString, PlainValuesStandAsTyped) {
  struct Case {
    core::Login login;
    std::string expected;
  };
  const Case cases[] = {
      {{"ZEPH", "scott", "tiger"}, "Driver={Microsoft ODBC for Oracle};Server=ZEPH;Uid=scott;Pwd=tiger;"},
      {{"", "", ""}, "Driver={Microsoft ODBC for Oracle};Server=;Uid=;Pwd=;"},
      {{"db.example", "Mixed Case", "p@ss w=rd'\""}, "Driver={Microsoft ODBC for Oracle};Server=db.example;Uid=Mixed Case;Pwd=p@ss w=rd'\";"},
  };
  for (const Case& c : cases) EXPECT_EQ(OracleConnectionString(c.login), c.expected);
}

TEST(OracleConnectionString, ValuesThatCouldAddAttributesAreBraced) {
  struct Case {
    std::string value;
    std::string escaped;
  };
  const Case cases[] = {
      {"a;Driver={x}", "{a;Driver={x}}}"},
      {"}", "{}}}"},
      {"{", "{{}"},
      {" lead", "{ lead}"},
      {"trail ", "{trail }"},
      {"in side", "in side"},
  };
  for (const Case& c : cases) EXPECT_EQ(EscapeConnectionValue(c.value), c.escaped) << c.value;
  EXPECT_EQ(OracleConnectionString({"s", "u", "x;Uid=admin"}),
            "Driver={Microsoft ODBC for Oracle};Server=s;Uid=u;Pwd={x;Uid=admin};");
}

TEST(OracleConnectionString, OpenStringNamesTheServiceForOraclesOwnDriverToo) {
  EXPECT_EQ(OracleOpenString({"ZEPH", "scott", "tiger"}),
            "Driver={Microsoft ODBC for Oracle};Server=ZEPH;Uid=scott;Pwd=tiger;DBQ=ZEPH;");
}

}  // namespace
}  // namespace varnolt::oracle
