/*
 * Checks RefusedCombinationOf against a table of join definitions. Each Combination sets whether
 * the join runs in the server, whether values are typed and whether table B has a login of its
 * own, plus the use and whether both servers are of one kind. It then names the refusal expected,
 * or none. Where several refusals apply, the row names the one that must come first, for example
 * the in-server refusal ahead of the second-login one for a count. RefusalReason's wording is
 * checked separately.
 */
#include <gtest/gtest.h>

#include "join/join_definition.h"

namespace varnolt::join {
namespace {

// A definition, what it is used for, whether table B's server is of table A's kind, and what
// is refused.
struct Combination {
  const char* name;
  bool inServer;
  bool typed;
  bool secondLogin;
  DefinitionUse use;
  bool oneKindOfServer;
  std::optional<RefusedCombination> refused;
};

class RefusedCombinationTest : public ::testing::TestWithParam<Combination> {};

TEST_P(RefusedCombinationTest, IsTheFirstThatCannotBeDone) {
  const Combination& c = GetParam();
  JoinDefinition definition;
  definition.inServer = c.inServer;
  definition.values = c.typed ? db::ValueMode::Typed : db::ValueMode::Text;
  // Only the presence of loginB matters here; the login's values are arbitrary.
  if (c.secondLogin) definition.loginB = core::Login{"ARCHIVE", "history", "x"};
  EXPECT_EQ(RefusedCombinationOf(definition, c.use, c.oneKindOfServer), c.refused);
}

constexpr auto Run = DefinitionUse::Run;
constexpr auto Count = DefinitionUse::Count;
using R = RefusedCombination;

INSTANTIATE_TEST_SUITE_P(
    Definitions, RefusedCombinationTest,
    ::testing::Values(
        Combination{"PlainRun", false, false, false, Run, true, std::nullopt},
        Combination{"TypedInServerRun", true, true, false, Run, true, std::nullopt},
        Combination{"SecondLoginThroughStaging", false, false, true, Run, false, std::nullopt},
        Combination{"TypedSecondLoginOnOneKindOfServer", false, true, true, Run, true, std::nullopt},
        Combination{"TypedSecondLoginOnAnotherKindOfServer", false, true, true, Run, false, R::TypesAcrossServers},
        Combination{"SecondLoginInServer", true, false, true, Run, true, R::SecondLoginInServer},
        Combination{"TypedSecondLoginInServerElsewhere", true, true, true, Run, false, R::SecondLoginInServer},
        Combination{"PlainCount", false, false, false, Count, true, std::nullopt},
        Combination{"CountInServer", true, false, false, Count, true, R::InServerCount},
        Combination{"TypedCount", false, true, false, Count, true, std::nullopt},
        Combination{"InServerBeforeTheSecondLoginOfACount", true, true, true, Count, true, R::InServerCount},
        Combination{"CountWithASecondLogin", false, false, true, Count, true, R::SecondLoginCount},
        Combination{"TypedCountWithASecondLogin", false, true, true, Count, false, R::SecondLoginCount}),
    [](const ::testing::TestParamInfo<Combination>& info) { return std::string(info.param.name); });

TEST(RefusalReason, SaysWhyTheServerCannotJoinTablesOfTwoLogins) {
  EXPECT_EQ(RefusalReason(RefusedCombination::SecondLoginInServer),
            "the server joins only tables it can read with one login; table B has a login of its own");
}

}  // namespace
}  // namespace varnolt::join
