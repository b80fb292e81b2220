#include <gtest/gtest.h>

#include <algorithm>

#include "join/join_tables.h"
#include "join/leftovers.h"
#include "join/work_table.h"
#include "oracle/catalogue.h"
#include "oracle/identifier.h"
#include "support/standin.h"

namespace varnolt::join {
namespace {

using test::Rows;

TEST(WorkTable, NamesAreTheProgramsOwnAndFitOracle) {
  db::OdbcConnection server = test::StandinConnection();
  const long long before =
      std::chrono::duration_cast<std::chrono::milliseconds>(WorkTable::Clock::now().time_since_epoch()).count();
  const WorkTable first(server, test::StandinLogin(), "R"), second(server, test::StandinLogin(), "R");
  EXPECT_NE(first.name(), second.name());
  for (const WorkTable* work : {&first, &second}) {
    EXPECT_LE(work->name().size(), 30u) << work->name();
    long long made = 0;
    ASSERT_TRUE(WorkTable::IsWorkTableName(work->name(), &made)) << work->name();
    EXPECT_GE(made, before);
    std::string back;
    const std::string aside = WorkTable::SetAsideName(work->name());
    EXPECT_EQ(aside.size(), work->name().size());
    ASSERT_TRUE(WorkTable::IsSetAsideName(aside, &back)) << aside;
    EXPECT_EQ(back, work->name());
    EXPECT_FALSE(WorkTable::IsWorkTableName(aside));
    EXPECT_FALSE(WorkTable::IsSetAsideName(work->name()));
  }
  for (const char* other : {"VARNOLT_WRK_", "VARNOLT_WRK_1765600000000_ABCD_", "VARNOLT_WRK_1765600000000_abcd",
                            "VARNOLT_WRK_176560000000X_ABCD", "varnolt_wrk_1765600000000_ABCD",
                            "VARNOLT_WRK_1765600000000-ABCD", "VARNOLT_OLD_1765600000000-ABCD", "EMP"}) {
    EXPECT_FALSE(WorkTable::IsWorkTableName(other)) << other;
    EXPECT_FALSE(WorkTable::IsSetAsideName(other)) << other;
  }
}

// The mark carries any result name, and is read back only for its own work table.
TEST(WorkTable, TheMarkNamesTheResultWhateverItsName) {
  const std::string work = "VARNOLT_WRK_1765600000000_ABCD";
  for (const std::string name : {"EMP_DEPT", "it's \"odd\"; DROP TABLE x --", "Ünïcødé 名前", " "}) {
    const std::string mark = WorkTable::MarkFor(work, name);
    EXPECT_EQ(mark.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_ "), std::string::npos) << mark;
    std::string back;
    ASSERT_TRUE(WorkTable::ResultOfMark(work, mark, &back)) << mark;
    EXPECT_EQ(back, name);
    EXPECT_FALSE(WorkTable::ResultOfMark("VARNOLT_WRK_1765600000000_ABCE", mark, &back));
  }
  std::string back;
  for (const std::string& other : std::vector<std::string>{"", "a comment of the user's", "VARNOLT " + work + " 4", "VARNOLT " + work + " ZZ"}) {
    EXPECT_FALSE(WorkTable::ResultOfMark(work, other, &back)) << other;
  }
}

// A work table whose name says it was made in 2025: old enough for any sweep.
std::string OldWorkTableName(const char* random) { return std::string("VARNOLT_WRK_1750000000000_") + random; }

class LeftoverTest : public ::testing::Test {
 protected:
  void create(const std::string& table, const Rows& rows, const std::string& comment = {}) {
    test::CreateServerTable(server_, table, R"("V" varchar(20))", rows);
    drops_.push_back(std::make_unique<test::DroppedAtEnd>(table));
    if (!comment.empty()) server_.execute("COMMENT ON TABLE " + oracle::QuoteOracleName(table) + " IS '" + comment + "'");
  }
  bool has(const std::string& table) { return oracle::TableExists(server_, table); }

  db::OdbcConnection server_ = test::StandinConnection();
  std::vector<std::unique_ptr<test::DroppedAtEnd>> drops_;
};

// Only work tables of runs that are over go: one whose run still holds its lock stays,
// and so do a new one, one from the future and a table merely named like one.
TEST_F(LeftoverTest, TheSweepDropsOnlyWorkTablesOfRunsThatAreOver) {
  const std::string over = OldWorkTableName("0001");
  const std::string held = OldWorkTableName("0002");
  const std::string later = "VARNOLT_WRK_9999999999999_0003";
  const std::string lookalike = OldWorkTableName("0004") + "_KEEP";
  for (const std::string& table : {over, held, later, lookalike}) create(table, {{"v"}});
  db::OdbcConnection guard = test::StandinConnection();
  guard.setAutoCommit(false);
  guard.execute("LOCK TABLE " + oracle::QuoteOracleName(held) + " IN ROW SHARE MODE");
  WorkTable fresh(server_, test::StandinLogin(), test::UniqueName("FRESH"));
  fresh.create({"V"});

  SweepLeftovers(server_);

  EXPECT_FALSE(has(over));
  EXPECT_TRUE(has(held));
  EXPECT_TRUE(has(later));
  EXPECT_TRUE(has(lookalike));
  EXPECT_TRUE(has(fresh.name()));
}

// Old tables a dead run had set aside: put back when their name is free, dropped only
// when the new result is known to have the name, otherwise kept.
TEST_F(LeftoverTest, ASetAsideTableGoesBackUnlessItsPlaceIsTaken) {
  const std::string freeName = test::UniqueName("FREE"), takenName = test::UniqueName("TAKEN");
  const std::string unknownName = test::UniqueName("UNKNOWN");
  for (const std::string& name : {freeName, takenName, unknownName}) drops_.push_back(std::make_unique<test::DroppedAtEnd>(name));

  // Ended between its two renames: the work table stands, the name is free.
  const std::string work1 = OldWorkTableName("0011");
  create(work1, {{"new"}}, WorkTable::MarkFor(work1, freeName));
  create(WorkTable::SetAsideName(work1), {{"old"}});
  // The same, but another table has taken the name since.
  const std::string work2 = OldWorkTableName("0012");
  create(work2, {{"new"}}, WorkTable::MarkFor(work2, takenName));
  create(WorkTable::SetAsideName(work2), {{"old"}});
  create(takenName, {{"other"}});
  // Ended after its work table took the name: the name's table bears its mark.
  const std::string work3 = OldWorkTableName("0013");
  const std::string result3 = test::UniqueName("RESULT");
  create(result3, {{"new"}}, WorkTable::MarkFor(work3, result3));
  create(WorkTable::SetAsideName(work3), {{"old"}});
  // No work table and no mark: where it belongs is not known.
  const std::string work4 = OldWorkTableName("0014");
  create(WorkTable::SetAsideName(work4), {{"old"}});

  SweepLeftovers(server_);

  EXPECT_EQ(test::ServerTableRows(server_, freeName), (Rows{{"old"}}));
  EXPECT_EQ(test::ServerTableRows(server_, takenName), (Rows{{"other"}}));
  EXPECT_EQ(test::ServerTableRows(server_, result3), (Rows{{"new"}}));
  EXPECT_EQ(test::ServerTableRows(server_, WorkTable::SetAsideName(work4)), (Rows{{"old"}}));
  for (const std::string& gone : {work1, WorkTable::SetAsideName(work1), work2, WorkTable::SetAsideName(work2),
                                  WorkTable::SetAsideName(work3)}) {
    EXPECT_FALSE(has(gone)) << gone;
  }
}

}  // namespace
}  // namespace varnolt::join
