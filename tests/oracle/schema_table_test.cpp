#include <gtest/gtest.h>

#include "oracle/schema_table.h"

namespace varnolt::oracle {

void PrintTo(const SchemaTable& table, std::ostream* out) { *out << "{" << table.owner << ", " << table.table << "}"; }

namespace {

TEST(ParseTableName, ReadsOwnerAndTableWithQuotedPartsAsTheServerSpellsThem) {
  const struct {
    std::string written;
    std::optional<SchemaTable> read;
  } cases[] = {
      {"EMP", SchemaTable{"", "EMP"}},
      {"emp", SchemaTable{"", "emp"}},
      {"HR.EMP", SchemaTable{"HR", "EMP"}},
      {"\"odd.name\"", SchemaTable{"", "odd.name"}},
      {"HR.\"odd.name\"", SchemaTable{"HR", "odd.name"}},
      {"\"my.schema\".T", SchemaTable{"my.schema", "T"}},
      {"\"say \"\"hi\"\"\"", SchemaTable{"", "say \"hi\""}},
      {"my table", SchemaTable{"", "my table"}},
      {"", std::nullopt},
      {".EMP", std::nullopt},
      {"HR.", std::nullopt},
      {"A.B.C", std::nullopt},
      {"\"open", std::nullopt},
      {"\"\"", std::nullopt},
      {"\"a\"b", std::nullopt},
      {"a\"b", std::nullopt},
  };
  for (const auto& example : cases)
    EXPECT_EQ(ParseTableName(example.written), example.read) << example.written;
}

TEST(QuoteTableName, QualifiesOnlyATableOfAnotherSchema) {
  EXPECT_EQ(QuoteTableName("", "EMP"), "\"EMP\"");
  EXPECT_EQ(QuoteTableName("HR", "odd.name"), "\"HR\".\"odd.name\"");
  EXPECT_EQ(QuoteTableName("a\"b", "c\"d"), "\"a\"\"b\".\"c\"\"d\"");
}

}  // namespace
}  // namespace varnolt::oracle
