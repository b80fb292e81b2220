/*
 * Checks that WhyNotCounted turns a failed count into one sentence for the window, chosen by the
 * exception's type, its SQL state and whether a session is open. The first test feeds one made-up
 * failure for each path. The second uses what PreviewJoin really throws for a missing table. The
 * fixture creates two real tables and a third name that is never created, so cases can point at a
 * table that is gone.
 */
#include <gtest/gtest.h>

#include <memory>

#include "core/refusal.h"
#include "db/db_error.h"
#include "join/count_failure.h"
#include "join/join_preview.h"
#include "join/join_tables.h"

// Why the window's live count found nothing, in words, for each way a count fails.
namespace varnolt::join {
namespace {

using test::DroppedAtEnd;
using test::UniqueName;

class CountFailureTest : public ::testing::Test {
 protected:
  void SetUp() override { test::CreateDeptAndLocation(server_, dept_, location_); }

  db::OdbcConnection server_ = test::StandinConnection();
  const std::string dept_ = UniqueName("WHY_DEPT"), location_ = UniqueName("WHY_LOC"), gone_ = UniqueName("WHY_GONE");
  // These come after the names because members are initialized in declaration order, so the names
  // already hold their values when these take them.
  DroppedAtEnd dropDept_{dept_}, dropLocation_{location_};
};

TEST_F(CountFailureTest, SaysInWordsWhyNothingWasCounted) {
  const JoinSide dept{dept_, {"DEPTNO"}}, location{location_, {"DEPTNO"}};
  // The expected texts show the rewriting. A refusal gets a lowercase first letter, and its
  // command-line option becomes the window's checkbox name. A lost connection gets fixed words. An
  // unreachable server keeps the driver's first line in parentheses. A 42P01 names the side by
  // number, with its schema as in "HR.". Any other error keeps its first line, with the trailing
  // ";" turned into ".".
  const struct {
    const char* label;
    std::shared_ptr<std::exception> failure;
    bool sessionOpen;
    JoinSide a, b;
    std::string why;
  } cases[] = {
      {"a refusal, in the window's words",
       std::make_shared<core::Refusal>("The column SPAN of T is of type interval, which a result cannot keep typed; "
                                       "join these tables without --keep-types."),
       true, dept, location,
       "the column SPAN of T is of type interval, which a result cannot keep typed; join these tables without "
       "\u201cKeep column types\u201d."},
      {"the connection lost",
       std::make_shared<db::DbError>("server closed the connection unexpectedly\nmore", "08S01"), true, dept, location,
       "the connection to the server was lost."},
      {"no session",
       std::make_shared<db::DbError>("could not connect to server: Connection refused\n\tIs the server running?",
                                     "08001"),
       false, dept, location, "the server cannot be reached (could not connect to server: Connection refused)."},
      {"table 1 gone", std::make_shared<db::DbError>("ERROR: relation does not exist;\nmore", "42P01"), true,
       JoinSide{gone_, {"DEPTNO"}}, location, "table 1, " + gone_ + ", is no longer on the server."},
      {"table 2 of another schema gone", std::make_shared<db::DbError>("ERROR: relation does not exist", "42P01"),
       true, dept, JoinSide{gone_, {"DEPTNO"}, "HR"}, "table 2, HR." + gone_ + ", is no longer on the server."},
      {"anything else: the provider's first line",
       std::make_shared<db::DbError>("ERROR: permission denied for table X;\nmore", "42501"), true, dept, location,
       "ERROR: permission denied for table X."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // A null connection stands for no open session.
    EXPECT_EQ(WhyNotCounted(*c.failure, c.sessionOpen ? &server_ : nullptr, test::StandinLogin(), c.a, c.b), c.why);
  }
}

// What a count of a table that is gone really throws reads as the table gone.
TEST_F(CountFailureTest, ACountOfATableThatIsGoneSaysWhichTable) {
  const JoinSide a{dept_, {"DEPTNO"}}, b{gone_, {"DEPTNO"}};
  try {
    PreviewJoin(server_, a, b);
    FAIL() << "counted a table that is not there";
  } catch (const std::exception& failure) {
    // Table 2 is named because b is the gone side.
    EXPECT_EQ(WhyNotCounted(failure, &server_, test::StandinLogin(), a, b),
              "table 2, " + gone_ + ", is no longer on the server.");
  }
}

}  // namespace
}  // namespace varnolt::join
