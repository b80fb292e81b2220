#include <gtest/gtest.h>

#include "core/refusal.h"
#include "join/result_names.h"
#include "oracle/identifier.h"
#include "support/standin.h"

namespace varnolt::join {
namespace {

using test::UniqueName;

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
