#include <gtest/gtest.h>

#include "join/result_names.h"

namespace varnolt::join {
namespace {

constexpr oracle::NameLimits kShortNames{30, 30};
constexpr oracle::NameLimits kLongNames{128, 128};

TEST(ResultNames, OracleNamesAreMeasuredInBytesAgainstTheServersLimit) {
  const std::string e = "\xc3\xa9";  // two bytes
  const struct {
    const char* label;
    oracle::NameLimits limits;
    std::string result;
    std::vector<std::string> columns;
    std::string says;  // empty: accepted
  } cases[] = {
      {"30 bytes on a server of short names", kShortNames, std::string(30, 'R'), {std::string(30, 'C')}, ""},
      {"a 31-byte table name", kShortNames, std::string(31, 'R'), {"C"},
       "The table name " + std::string(31, 'R') + " is 31 bytes long; the server keeps names of at most 30 bytes."},
      {"23 letters, 8 of them of two bytes", kShortNames, std::string(15, 'R') + e + e + e + e + e + e + e + e, {"C"},
       "is 31 bytes long"},
      {"a suffixed column past 30 bytes", kShortNames, "R", {"C", std::string(30, 'K').append("1")},
       "The result's column name " + std::string(30, 'K') + "1 is 31 bytes long"},
      {"128 bytes on a server of long names", kLongNames, std::string(128, 'R'), {std::string(128, 'C')}, ""},
      {"129 bytes", kLongNames, "R", {std::string(129, 'C')}, "at most 128 bytes"},
      {"no limit known", oracle::NameLimits{}, std::string(300, 'R'), {std::string(300, 'C')}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string why = NameTooLong(c.limits, c.result, c.columns);
    if (c.says.empty()) {
      EXPECT_EQ(why, "");
    } else {
      EXPECT_NE(why.find(c.says), std::string::npos) << why;
      EXPECT_NE(why.find("Nothing was written."), std::string::npos) << why;
    }
  }
}

// Oracle allows no double quote inside a quoted name, doubled or not: the result's name, a
// which-side column or a suffixed one holding one is refused before anything is written,
// where the stand-in keeps it.
TEST(ResultNames, OracleRefusesANameHoldingADoubleQuote) {
  const struct {
    const char* label;
    std::string result;
    std::vector<std::string> columns;  // as the result names them: suffixed, the which-side column last
    std::string says;                  // empty: accepted
  } cases[] = {
      {"plain names", "R", {"K", "K1", "SIDE"}, ""},
      {"the result", R"(R"1)", {"K"}, R"(The table name R"1 holds a double quote)"},
      {"the which-side column", "R", {"K", R"(SI"DE)"}, R"(The result's column name SI"DE holds a double quote)"},
      {"a suffix", "R", {"K", R"(K_"b")"}, R"(The result's column name K_"b" holds a double quote)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string why = NameWithDoubleQuote(oracle::Dialect::Oracle, c.result, c.columns);
    if (c.says.empty()) {
      EXPECT_EQ(why, "");
    } else {
      EXPECT_NE(why.find(c.says), std::string::npos) << why;
      EXPECT_NE(why.find("Nothing was written."), std::string::npos) << why;
    }
    EXPECT_EQ(NameWithDoubleQuote(oracle::Dialect::StandIn, c.result, c.columns), "");
  }
}

}  // namespace
}  // namespace varnolt::join
