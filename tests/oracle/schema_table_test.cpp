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
      {"\"say \"\"hi.\"\"\"", SchemaTable{"", "say \"hi.\""}},
      {"HR.\"Prod\"\"ucts\"", SchemaTable{"HR", "Prod\"ucts"}},
      {"my table", SchemaTable{"", "my table"}},
      // Without a dot a name is taken as written, quotes and all.
      {"Prod\"ucts", SchemaTable{"", "Prod\"ucts"}},
      {"\"say \"\"hi\"\"\"", SchemaTable{"", "\"say \"\"hi\"\"\""}},
      {"\"open", SchemaTable{"", "\"open"}},
      {"\"\"", SchemaTable{"", "\"\""}},
      {"\"a\"b", SchemaTable{"", "\"a\"b"}},
      {"a\"b", SchemaTable{"", "a\"b"}},
      {"", std::nullopt},
      {".EMP", std::nullopt},
      {"HR.", std::nullopt},
      {"A.B.C", std::nullopt},
      {"\"open.x", std::nullopt},
      {"\"\".x", std::nullopt},
      {"\"a\"b.x", std::nullopt},
      {"HR.Prod\"ucts", std::nullopt},
  };
  for (const auto& example : cases)
    EXPECT_EQ(ParseTableName(example.written), example.read) << example.written;
}

// Every table, of any name, is written so that it reads back as itself, in the plainest
// form ParseTableName takes.
TEST(WrittenTableName, ReadsBackAsTheSameTable) {
  const struct {
    SchemaTable table;
    std::string written;
  } cases[] = {
      {{"", "EMP"}, "EMP"},
      {{"HR", "EMP"}, "HR.EMP"},
      {{"", "my table"}, "my table"},
      {{"", "Prod\"ucts"}, "Prod\"ucts"},
      {{"", "\"open"}, "\"open"},
      {{"", "odd.name"}, "\"odd.name\""},
      {{"", "say \"hi.\""}, "\"say \"\"hi.\"\"\""},
      {{"HR", "Prod\"ucts"}, "HR.\"Prod\"\"ucts\""},
      {{"my.schema", "T"}, "\"my.schema\".T"},
      {{"a\"b", "c.d"}, "\"a\"\"b\".\"c.d\""},
      {{"Grüße", "日本 $x 'q'"}, "Grüße.日本 $x 'q'"},
  };
  for (const auto& example : cases) {
    EXPECT_EQ(WrittenTableName(example.table), example.written);
    EXPECT_EQ(ParseTableName(WrittenTableName(example.table)), example.table) << example.written;
  }
}

TEST(QuoteTableName, QualifiesOnlyATableOfAnotherSchema) {
  EXPECT_EQ(QuoteTableName("", "EMP"), "\"EMP\"");
  EXPECT_EQ(QuoteTableName("HR", "odd.name"), "\"HR\".\"odd.name\"");
  EXPECT_EQ(QuoteTableName("a\"b", "c\"d"), "\"a\"\"b\".\"c\"\"d\"");
}

}  // namespace
}  // namespace varnolt::oracle
