#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <filesystem>
#include <memory>
#include <optional>

#include "join/in_server_join.h"
#include "join/join_run.h"
#include "join/join_tables.h"
#include "join/recording_report.h"
#include "oracle/identifier.h"
#include "oracle/oracle_connection.h"

// An expected join whose keys repeat where it allows none ends the run before anything is
// copied or written, naming the key value with the most rows, on both paths; keys compare
// as the join compares them.
namespace varnolt::join {
namespace {

using core::NoEvents;

using test::DroppedAtEnd;
using test::Rows;
using test::UniqueName;

// The table and key value a run must refuse.
struct Breach {
  bool sideA;
  std::string key;
  int rows;
};

class ExpectedKeysTest : public ::testing::Test {
 protected:
  void create(db::OdbcConnection& server, const std::string& table, const std::string& columns, const Rows& rows) {
    test::CreateServerTable(server, table, columns, rows);
  }

  // A request that replaces result_, which holds a table of the user's before each run.
  JoinRequest request(const JoinSide& a, const JoinSide& b, core::Expectation expect,
                      const core::KeyMatching& matching = {}) {
    server_.execute("DROP TABLE IF EXISTS " + oracle::QuoteOracleName(result_));
    test::CreateServerTable(server_, result_, R"("KEEP" text)", {{"mine"}});
    JoinRequest joined = test::ReplacingRequest(a, b, result_, stagingPath());
    joined.options.expect = expect;
    joined.options.matching = matching;
    return joined;
  }

  // Runs the request on the staging path (with a staging file not made yet) or in the
  // server, and checks that it ends as `breach` says: refused with its text, nothing
  // written and the old table as it was, or written.
  void expectRun(const JoinRequest& request, bool inServer, const std::optional<Breach>& breach) {
    SCOPED_TRACE(inServer ? "in the server" : "through the staging file");
    std::filesystem::remove(stagingPath());
    test::RecordingReport report;
    NoEvents events;
    const JoinOutcome outcome = inServer ? RunJoinInServer(request, report) : RunJoin(request, report, events);
    if (!breach) {
      EXPECT_TRUE(outcome.written()) << testing::PrintToString(report.failures);
      EXPECT_NE(test::ServerTableRows(server_, result_), (Rows{{"mine"}}));
      return;
    }
    const JoinSide& side = breach->sideA ? request.a : request.b;
    ASSERT_EQ(report.failures.size(), 1u) << testing::PrintToString(report.failures);
    EXPECT_TRUE(outcome.failed());
    EXPECT_EQ(report.failures[0].line, 124);
    EXPECT_TRUE(report.failures[0].refusal);
    EXPECT_EQ(report.failures[0].text, std::string("table ") + (breach->sideA ? "A" : "B") + " (" + side.table +
                                           ") repeats key values: " + breach->key + " has " +
                                           std::to_string(breach->rows) + " rows, and the expected " +
                                           std::string(core::ExpectationName(request.options.expect)) +
                                           " join allows none there");
    EXPECT_EQ(test::ServerTableRows(server_, result_), (Rows{{"mine"}}));
    EXPECT_TRUE(report.created.empty());
    EXPECT_FALSE(std::filesystem::exists(stagingPath())) << "nothing is copied before the check";
  }

  std::string stagingPath() const { return folder_.filePath("temp.mdb").toStdString(); }

  db::OdbcConnection server_ = test::StandinConnection();
  QTemporaryDir folder_;
  std::string a_ = UniqueName("EXPECT_A"), b_ = UniqueName("EXPECT_B"), result_ = UniqueName("EXPECT_R");
  DroppedAtEnd dropA_{a_}, dropB_{b_}, dropResult_{result_};
};

TEST_F(ExpectedKeysTest, RefusesTheKeyValueWithTheMostRowsWhereTheExpectedJoinAllowsNone) {
  using core::Expectation;
  const db::Value null;
  const Rows repeatsA = {{"10", "x"}, {"30", "a"}, {"30", "b"}, {"30", "c"}, {"20", "d"}, {"20", "e"}};
  const Rows unique = {{"10", "p"}, {"20", "q"}, {"30", "r"}};
  const Rows nullKeys = {{null, "a"}, {null, "b"}, {"", "c"}, {"1", "d"}};
  const struct {
    const char* label;
    Expectation expect;
    core::KeyMatching matching;
    std::vector<std::string> fields;
    Rows rowsA, rowsB;
    std::optional<Breach> breach;
  } cases[] = {
      {"one-to-many, A repeats", Expectation::OneToMany, {}, {"K"}, repeatsA, unique, Breach{true, "K 30", 3}},
      {"one-to-many, only B repeats", Expectation::OneToMany, {}, {"K"}, unique, repeatsA, std::nullopt},
      {"many-to-one, B repeats", Expectation::ManyToOne, {}, {"K"}, repeatsA, repeatsA, Breach{false, "K 30", 3}},
      {"one-to-one, only B repeats", Expectation::OneToOne, {}, {"K"}, unique, repeatsA, Breach{false, "K 30", 3}},
      {"one-to-one, unique keys", Expectation::OneToOne, {}, {"K"}, unique, unique, std::nullopt},
      {"null and empty keys repeat nothing", Expectation::OneToOne, {}, {"K"}, nullKeys, unique, std::nullopt},
      {"unless nulls match", Expectation::OneToOne, {.nullsMatch = true}, {"K"}, nullKeys, unique,
       Breach{true, "K null", 3}},
      {"case kept", Expectation::OneToMany, {}, {"K"}, {{"x", "a"}, {"X", "b"}}, unique, std::nullopt},
      {"case ignored: the key as compared", Expectation::OneToMany, {.ignoreCase = true}, {"K"},
       {{"x", "a"}, {"X", "b"}}, unique, Breach{true, "K X", 2}},
      {"blanks and leading zeros ignored", Expectation::ManyToOne, {.trimKeys = true, .ignoreLeadingZeros = true},
       {"K"}, unique, {{" 007", "a"}, {"7\t", "b"}, {"07", "c"}, {"70", "d"}}, Breach{false, "K 7", 3}},
      {"two fields, a pair repeats", Expectation::OneToMany, {}, {"K", "V"},
       {{"1", "a"}, {"1", "b"}, {"2", "a"}, {"2", "a"}}, unique, Breach{true, "(K 2, V a)", 2}},
      {"two fields, no pair repeats", Expectation::OneToMany, {}, {"K", "V"}, {{"1", "a"}, {"1", "b"}, {"2", "a"}},
       unique, std::nullopt},
      {"two fields, a null part repeats nothing", Expectation::OneToMany, {}, {"K", "V"},
       {{"1", null}, {"1", null}, {"1", ""}}, unique, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    for (const std::string& table : {a_, b_}) server_.execute("DROP TABLE IF EXISTS " + oracle::QuoteOracleName(table));
    create(server_, a_, R"("K" text, "V" text)", c.rowsA);
    create(server_, b_, R"("K" text, "V" text)", c.rowsB);
    const JoinRequest joined = request({a_, c.fields}, {b_, c.fields}, c.expect, c.matching);
    expectRun(joined, false, c.breach);
    expectRun(request({a_, c.fields}, {b_, c.fields}, c.expect, c.matching), true, c.breach);
  }
}

// With the columns' types kept, keys of one kind are read and compared as they are.
TEST_F(ExpectedKeysTest, ChecksTypedKeysOnBothPaths) {
  create(server_, a_, R"("K" integer, "V" text)", {{"10", "a"}, {"10", "b"}, {"2", "c"}});
  create(server_, b_, R"("K" integer, "W" text)", {{"10", "p"}});
  for (const bool inServer : {false, true}) {
    JoinRequest joined = request({a_, {"K"}}, {b_, {"K"}}, core::Expectation::OneToOne);
    joined.values = db::ValueMode::Typed;
    expectRun(joined, inServer, Breach{true, "K 10", 2});
  }
}

// Table B of a second database is checked by its own server.
TEST_F(ExpectedKeysTest, ChecksTableBOfASecondLoginOnItsServer) {
  const core::Login second = test::SecondStandinLogin();
  db::OdbcConnection far = oracle::OpenOracle(second);
  struct FarDrop {
    db::OdbcConnection& far;
    std::string table;
    ~FarDrop() {
      try {
        far.execute("DROP TABLE IF EXISTS " + oracle::QuoteOracleName(table));
      } catch (...) {
        // The table is in a throwaway server.
      }
    }
  } dropFar{far, b_};
  create(server_, a_, R"("K" text, "V" text)", {{"1", "a"}, {"2", "b"}});
  // The first database has a table of that name whose keys do not repeat.
  create(server_, b_, R"("K" text, "W" text)", {{"1", "p"}, {"2", "q"}});
  create(far, b_, R"("K" text, "W" text)", {{"1", "p"}, {"2", "q"}, {"2", "r"}});

  JoinRequest joined = request({a_, {"K"}}, {b_, {"K"}}, core::Expectation::ManyToOne);
  joined.loginB = second;
  expectRun(joined, false, Breach{false, "K 2", 2});

  far.execute("DELETE FROM " + oracle::QuoteOracleName(b_) + " WHERE \"W\" = 'r'");
  joined = request({a_, {"K"}}, {b_, {"K"}}, core::Expectation::ManyToOne);
  joined.loginB = second;
  expectRun(joined, false, std::nullopt);
}

}  // namespace
}  // namespace varnolt::join
