#include <gtest/gtest.h>

#include "core/refusal.h"
#include "join/result_names.h"
#include "oracle/identifier.h"
#include "support/standin.h"

namespace varnolt::join {
namespace {

using test::UniqueName;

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
      {"a suffixed column past 30 bytes", kShortNames, "R", {"C", std::string(30, 'K') + "1"},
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

TEST(ResultNames, ANameThatAnotherObjectOfTheSchemaHoldsIsRefused) {
  db::OdbcConnection server = test::StandinConnection();
  const std::string view = UniqueName("NAMED_VIEW"), sequence = UniqueName("NAMED_SEQ"), table = UniqueName("T");
  server.execute("CREATE VIEW " + oracle::QuoteOracleName(view) + " AS SELECT 1 AS one");
  server.execute("CREATE SEQUENCE " + oracle::QuoteOracleName(sequence));
  const struct {
    std::string name;
    std::string says;
  } cases[] = {
      {view, "The name " + view + " is that of a view in this schema, which a table cannot take. Nothing was written."},
      {sequence, "is that of a sequence in this schema"},
  };
  for (const auto& c : cases) {
    try {
      CheckResultNames(server, c.name, {"C"});
      ADD_FAILURE() << c.name << " was accepted";
    } catch (const core::Refusal& refused) {
      EXPECT_NE(std::string(refused.what()).find(c.says), std::string::npos) << refused.what();
    }
  }
  // A table's own name, a free name and one of 63 bytes pass.
  const test::DroppedAtEnd dropTable(table);
  server.execute("CREATE TABLE " + oracle::QuoteOracleName(table) + " (one integer)");
  EXPECT_NO_THROW(CheckResultNames(server, table, {"C"}));
  EXPECT_NO_THROW(CheckResultNames(server, UniqueName("FREE"), {std::string(63, 'C')}));
  EXPECT_THROW(CheckResultNames(server, UniqueName("FREE"), {std::string(64, 'C')}), core::Refusal);
  server.execute("DROP VIEW " + oracle::QuoteOracleName(view));
  server.execute("DROP SEQUENCE " + oracle::QuoteOracleName(sequence));
}

}  // namespace
}  // namespace varnolt::join
