#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>
#include <tuple>

#include "db/value_forms.h"
#include "join/in_server_join.h"
#include "join/join_preview.h"
#include "join/join_run.h"
#include "join/join_tables.h"
#include "join/recording_report.h"
#include "oracle/identifier.h"

// A comparison of two tables through both paths, as text and typed: each result must
// equal, row for row, the stand-in's own SQL of the same meaning (a full join on the keys,
// the status and each column's Y or N written out here), and its counts those the test
// takes in SQL from the same rows.
namespace varnolt::join {
namespace {

using core::NoEvents;
using test::DroppedAtEnd;
using test::Rows;
using test::UniqueName;

// Rows equal, changed in one column of several, a number of scale 2 (1.50, 2.00) against
// one of no fixed scale (1.5, 2), a date
// against the same moment as a timestamp, null against a value, null against null and
// against an empty text, texts that differ in case and blanks only, and rows of one
// table alone; numbers 0.25 apart, and 0.3 apart, which binary floating point makes
// 0.30000000000000004. Keys: ID alone, or ID and K2.
Rows RowsA() {
  const db::Value null;
  return {{"1", "a", "1.50", "2024-01-02", "same", "x"},   {"2", "a", "2", "2024-01-03", "old", "x"},
          {"3", "a", null, "2024-01-04", "v", "x"},        {"4", "a", null, null, null, "x"},
          {"5", "a", "5", "2024-01-05", "only in A", "x"}, {"7", "a", "7", "2024-01-07", "Case ", "x"},
          {"8", "a", "8", "2024-01-08", "two keys", "x"},  {"9", "a", "9", "2024-01-09", "Mixed", "x"},
          {"10", "a", "10.00", "2024-01-10", " pad", "x"},  {"11", "a", "1.30", "2024-01-11", "eleven", "x"}};
}

Rows RowsB() {
  const db::Value null;
  return {{"1", "a", "1.5", "2024-01-02 00:00:00", "same", "y"},  {"2", "a", "2", "2024-01-03 00:00:00", "new", "y"},
          {"3", "a", "3", "2024-01-04 00:00:00", "v", "y"},       {"4", "a", null, null, "", "y"},
          {"6", "a", "6", "2024-01-06 00:00:00", "only in B", "y"}, {"7", "a", "7", "2024-01-07 00:00:01", "case", "y"},
          {"8", "b", "8", "2024-01-08 00:00:00", "two keys", "y"},  {"9", "a", "9", "2024-01-09 00:00:00", "MIXED", "y"},
          {"10", "a", "10.25", "2024-01-10 00:00:00", "pad", "y"},  {"11", "a", "1", "2024-01-11 00:00:00", "eleven", "y"}};
}

// What a column pair's values being equal means, written here apart from the program's:
// numbers and moments as values (numbers within the tolerance where one is given), texts
// with the empty text as null, upper case and without blanks at the ends where asked; two
// nulls equal.
struct OwnPair {
  std::string a, b;  // column names
  std::string equal;
};

std::string OwnText(const std::string& value, const core::CompareOptions& compare) {
  std::string text = compare.values.trimKeys ? "BTRIM(" + value + ", E' \\t')" : value;
  if (compare.values.ignoreCase) text = "UPPER(" + text + ")";
  return "NULLIF(" + text + ", '')";
}

std::vector<OwnPair> OwnPairs(bool keyK2, const core::CompareOptions& compare) {
  const auto text = [&](const std::string& a, const std::string& b) {
    return OwnPair{a, b, OwnText("a." + oracle::QuoteOracleName(a), compare) + " IS NOT DISTINCT FROM " +
                             OwnText("b." + oracle::QuoteOracleName(b), compare)};
  };
  const auto kept = [&](const std::string& name) {
    return std::find(compare.ignored.begin(), compare.ignored.end(), name) == compare.ignored.end();
  };
  std::string number = R"(a."N" IS NOT DISTINCT FROM b."N")";
  if (!compare.tolerances.empty()) {
    const std::string bound = compare.tolerances.front().second +
                              (compare.relativeTolerance ? R"( * GREATEST(ABS(a."N"), ABS(b."N")))" : "");
    number = R"(COALESCE(ABS(a."N" - b."N") <= )" + bound + R"(, a."N" IS NULL AND b."N" IS NULL))";
  }
  std::vector<OwnPair> pairs;
  if (!keyK2) pairs.push_back(text("K2", "K2"));
  if (kept("N")) pairs.push_back({"N", "N", number});
  if (kept("D")) pairs.push_back({"D", "D", R"(CAST(a."D" AS timestamp) IS NOT DISTINCT FROM b."D")"});
  if (kept("T")) pairs.push_back(text("T", "t"));
  if (!compare.pairs.empty()) pairs.push_back(text("XA", "XB"));
  return pairs;
}

struct ComparisonCase {
  std::string name;
  std::vector<std::string> fields;
  core::CompareOptions compare;
  std::vector<std::string> columns;
};

void PrintTo(const ComparisonCase& c, std::ostream* out) { *out << c.name; }

std::vector<ComparisonCase> Cases() {
  const std::vector<std::string> oneKey{"ID", "STATUS", "K2", "K21", "K2_CHANGED", "N", "N1", "N_CHANGED",
                                        "D",  "D1",     "D_CHANGED", "T", "t1", "T_CHANGED"};
  const std::vector<std::string> twoKeys{"ID", "K2", "STATUS", "N", "N1", "N_CHANGED", "D", "D1", "D_CHANGED",
                                         "T",  "t1", "T_CHANGED"};
  const auto tolerance = [](const char* column, const char* n, bool relative) {
    return core::CompareOptions{.tolerances = {{column, n}}, .relativeTolerance = relative};
  };
  return {
      {"rows_not_equal", {"ID"}, {}, oneKey},
      {"every_row", {"ID"}, {.allRows = true}, oneKey},
      {"two_keys", {"ID", "K2"}, {}, twoKeys},
      {"two_keys_every_row", {"ID", "K2"}, {.allRows = true}, twoKeys},
      {"paired_columns", {"ID"}, {.pairs = {{"xa", "XB"}}},
       {"ID", "STATUS", "K2", "K21", "K2_CHANGED", "N", "N1", "N_CHANGED", "D", "D1", "D_CHANGED", "T", "t1",
        "T_CHANGED", "XA", "XB", "XA_CHANGED"}},
      {"column_left_out", {"ID"}, {.ignored = {"D"}},
       {"ID", "STATUS", "K2", "K21", "K2_CHANGED", "N", "N1", "N_CHANGED", "T", "t1", "T_CHANGED"}},
      {"values_ignore_case", {"ID"}, {.values = {.ignoreCase = true}}, oneKey},
      {"values_trimmed", {"ID"}, {.values = {.trimKeys = true}}, oneKey},
      {"values_trimmed_ignoring_case", {"ID"}, {.values = {.ignoreCase = true, .trimKeys = true}}, oneKey},
      {"tolerance_just_inside", {"ID"}, tolerance("", "0.25", false), oneKey},
      {"tolerance_just_outside", {"ID"}, tolerance("n", "0.24", false), oneKey},
      {"relative_tolerance_just_inside", {"ID"}, tolerance("N", "0.025", true), oneKey},
      {"relative_tolerance_just_outside", {"ID"}, tolerance("", "0.024", true), oneKey},
      {"tolerance_inexact_in_binary", {"ID"}, tolerance("N", "0.3", false), oneKey},
  };
}

class TableComparisonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    create(tableA_, R"("ID" integer, "K2" varchar(5), "N" numeric(6,2), "D" date, "T" text, "XA" text)", RowsA());
    create(tableB_, R"("ID" integer, "K2" varchar(5), "N" numeric, "D" timestamp, "t" text, "XB" text)", RowsB());
  }

  void create(const std::string& table, const std::string& columns, const Rows& rows) {
    drops_.push_back(std::make_unique<DroppedAtEnd>(table));
    test::CreateServerTable(server_, table, columns, rows);
  }

  JoinRequest request(const std::vector<std::string>& fields, const core::CompareOptions& compare,
                      db::ValueMode values, const std::string& result) {
    drops_.push_back(std::make_unique<DroppedAtEnd>(result));
    JoinRequest request = test::ReplacingRequest({tableA_, fields}, {tableB_, fields}, result,
                                                 folder_.filePath("temp.mdb").toStdString());
    request.options.compare = compare;
    request.values = values;
    request.resultExists = [](const std::string&) { return false; };
    return request;
  }

  JoinOutcome run(const JoinRequest& request, bool inServer, test::RecordingReport& report) {
    NoEvents events;
    return inServer ? RunJoinInServer(request, report) : RunJoin(request, report, events);
  }

  // The comparison's every row by the stand-in's own SQL: keys, status, then per pair
  // A's value, B's value and Y or N; s is the status alone, for counting.
  std::string ownRows(bool keyK2, const core::CompareOptions& compare) {
    const std::vector<OwnPair> pairs = OwnPairs(keyK2, compare);
    std::string allEqual, values;
    for (const OwnPair& p : pairs) {
      allEqual += (allEqual.empty() ? "" : " AND ") + p.equal;
      values += ", a." + oracle::QuoteOracleName(p.a) + ", b." + oracle::QuoteOracleName(p.b) +
                ", CASE WHEN a.ctid IS NULL OR b.ctid IS NULL THEN NULL WHEN " + p.equal + " THEN 'N' ELSE 'Y' END";
    }
    const std::string on = std::string(R"(a."ID" = b."ID")") + (keyK2 ? R"( AND a."K2" = b."K2")" : "");
    return std::string(R"(SELECT COALESCE(a."ID", b."ID"), )") + (keyK2 ? R"(COALESCE(a."K2", b."K2"), )" : "") +
           "CASE WHEN a.ctid IS NULL THEN 'b_only' WHEN b.ctid IS NULL THEN 'a_only' WHEN " + allEqual +
           " THEN 'equal' ELSE 'changed' END AS s" + values + " FROM " + oracle::QuoteOracleName(tableA_) +
           " a FULL JOIN " + oracle::QuoteOracleName(tableB_) + " b ON " + on;
  }

  Rows serverRows(const std::string& sql) {
    auto rows = server_.query(sql);
    return test::ResultTableRows(*rows);
  }

  db::OdbcConnection server_ = test::StandinConnection();
  QTemporaryDir folder_;
  std::vector<std::unique_ptr<DroppedAtEnd>> drops_;
  const std::string tableA_ = UniqueName("CMP_A"), tableB_ = UniqueName("CMP_B");
};

class ComparisonCaseTest : public TableComparisonTest,
                           public ::testing::WithParamInterface<std::tuple<ComparisonCase, db::ValueMode, bool>> {};

TEST_P(ComparisonCaseTest, EqualsTheServersOwnSql) {
  const auto& [c, values, inServer] = GetParam();
  const bool keyK2 = c.fields.size() == 2;
  const std::string result = UniqueName(inServer ? "CMP_SERVED" : "CMP_STAGED");
  test::RecordingReport report;
  const JoinOutcome outcome = run(request(c.fields, c.compare, values, result), inServer, report);
  ASSERT_TRUE(outcome.written()) << testing::PrintToString(report.failures);

  const std::string own = ownRows(keyK2, c.compare);
  // An empty text kept by a typed run reads as null here, as in the test's own rows.
  EXPECT_EQ(serverRows("SELECT * FROM " + oracle::QuoteOracleName(result)),
            serverRows("SELECT * FROM (" + own + ") r" + (c.compare.allRows ? "" : " WHERE s <> 'equal'")));
  EXPECT_EQ(test::ServerTableColumns(server_, result), c.columns);

  // The counts, over every row whichever rows are written.
  const Rows counts = serverRows(
      "SELECT COUNT(*) FILTER (WHERE s <> 'b_only'), COUNT(*) FILTER (WHERE s <> 'a_only'),"
      " COUNT(*) FILTER (WHERE s IN ('equal', 'changed')), COUNT(*) FILTER (WHERE s = 'equal'),"
      " COUNT(*) FILTER (WHERE s = 'changed'), COUNT(*) FILTER (WHERE s = 'a_only'),"
      " COUNT(*) FILTER (WHERE s = 'b_only') FROM (" + own + ") r");
  ASSERT_TRUE(outcome.comparison);
  const ComparisonSummary& s = *outcome.comparison;
  EXPECT_EQ(counts, (Rows{{std::to_string(s.rowsA), std::to_string(s.rowsB), std::to_string(s.matched),
                           std::to_string(s.equal), std::to_string(s.changed), std::to_string(s.aOnly),
                           std::to_string(s.bOnly)}}));
  const std::vector<OwnPair> pairs = OwnPairs(keyK2, c.compare);
  ASSERT_EQ(s.columns.size(), pairs.size());
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    SCOPED_TRACE(pairs[i].a);
    const OwnPair& p = pairs[i];
    const std::string a = "a." + oracle::QuoteOracleName(p.a), b = "b." + oracle::QuoteOracleName(p.b);
    const std::string nullA = "NULLIF(CAST(" + a + " AS text), '') IS NULL", nullB = "NULLIF(CAST(" + b + " AS text), '') IS NULL";
    const Rows column = serverRows(
        "SELECT COUNT(*) FILTER (WHERE " + p.equal + "), COUNT(*) FILTER (WHERE NOT (" + p.equal + ")),"
        " COUNT(*) FILTER (WHERE " + nullA + " AND " + nullB + "), COUNT(*) FILTER (WHERE " + nullA + " AND NOT " +
        nullB + "), COUNT(*) FILTER (WHERE NOT " + nullA + " AND " + nullB + ") FROM " +
        oracle::QuoteOracleName(tableA_) + " a JOIN " + oracle::QuoteOracleName(tableB_) + R"( b ON a."ID" = b."ID")" +
        (keyK2 ? R"( AND a."K2" = b."K2")" : ""));
    const ComparedColumnCounts& counted = s.columns[i];
    EXPECT_EQ(column, (Rows{{std::to_string(counted.equal), std::to_string(counted.changed),
                             std::to_string(counted.bothNull), std::to_string(counted.nullInAOnly),
                             std::to_string(counted.nullInBOnly)}}));
    // The largest difference of numbers in one form on both paths.
    if (counted.as == plan::CompareAs::Number) {
      const Rows largest = serverRows("SELECT MAX(ABS(" + a + " - " + b + ")) FROM " +
                                      oracle::QuoteOracleName(tableA_) + " a JOIN " +
                                      oracle::QuoteOracleName(tableB_) + R"( b ON a."ID" = b."ID")" +
                                      (keyK2 ? R"( AND a."K2" = b."K2")" : ""));
      const db::Value expected = largest.at(0).at(0);
      EXPECT_EQ(counted.maxAbsDifference, expected ? db::Value(db::NumberForm(*expected)) : db::Value());
    }
  }
  // Columns left out are no table's own.
  const bool paired = !c.compare.pairs.empty();
  EXPECT_EQ(s.onlyInA, paired ? std::vector<std::string>{} : std::vector<std::string>{"XA"});
  EXPECT_EQ(s.onlyInB, paired ? std::vector<std::string>{} : std::vector<std::string>{"XB"});
}

std::string CaseName(const std::tuple<ComparisonCase, db::ValueMode, bool>& param) {
  const auto& [c, values, inServer] = param;
  return c.name + (values == db::ValueMode::Typed ? "_typed" : "_text") + (inServer ? "_in_server" : "_staged");
}

INSTANTIATE_TEST_SUITE_P(
    Comparisons, ComparisonCaseTest,
    ::testing::Combine(::testing::ValuesIn(Cases()), ::testing::Values(db::ValueMode::Text, db::ValueMode::Typed),
                       ::testing::Bool()),
    [](const ::testing::TestParamInfo<ComparisonCaseTest::ParamType>& info) { return CaseName(info.param); });

// Two texts padded with blanks to different widths are equal when they differ in padding
// only, as the server's equality has them, on both paths and in text and typed runs
// alike; a padded text against an unpadded one compares as it is stored.
TEST_F(TableComparisonTest, PaddedTextsCompareWithoutTheirPadding) {
  const std::string narrow = UniqueName("CMP_CHAR5"), wide = UniqueName("CMP_CHAR10");
  create(narrow, R"("ID" integer, "C" character(5))", {{"1", "AB"}, {"2", "AB"}, {"3", db::Value()}});
  create(wide, R"("ID" integer, "C" character(10))", {{"1", "AB"}, {"2", "AC"}, {"3", ""}});
  for (const db::ValueMode values : {db::ValueMode::Text, db::ValueMode::Typed}) {
    for (const bool inServer : {false, true}) {
      SCOPED_TRACE(std::string(values == db::ValueMode::Typed ? "typed" : "text") + (inServer ? ", in the server" : ", staged"));
      const std::string result = UniqueName("CMP_PADDED");
      JoinRequest compared = request({"ID"}, {.allRows = true}, values, result);
      compared.a = {narrow, {"ID"}};
      compared.b = {wide, {"ID"}};
      test::RecordingReport report;
      const JoinOutcome outcome = run(compared, inServer, report);
      ASSERT_TRUE(outcome.written()) << testing::PrintToString(report.failures);
      EXPECT_EQ(serverRows("SELECT \"ID\", \"STATUS\", \"C_CHANGED\" FROM " + oracle::QuoteOracleName(result) +
                           " ORDER BY 1"),
                (Rows{{"1", "equal", "N"}, {"2", "changed", "Y"}, {"3", "equal", "N"}}));
      ASSERT_TRUE(outcome.comparison);
      ASSERT_EQ(outcome.comparison->columns.size(), 1u);
      EXPECT_EQ(outcome.comparison->columns.front().bothNull, 1);
    }
  }
}

// Floats are taken in binary floating point on every path, as the servers take them,
// where decimal numbers are exact: 1.3 and 1.0 in double precision are
// 0.30000000000000004 apart, more than 0.3. A float's infinity makes a difference that is
// no number, which the summary gives as the server writes it.
TEST_F(TableComparisonTest, FloatsCompareInFloatingPointOnEveryPath) {
  const std::string floatsA = UniqueName("CMP_FLOAT_A"), floatsB = UniqueName("CMP_FLOAT_B");
  create(floatsA, R"("ID" integer, "F" double precision)", {{"1", "1.3"}, {"2", "0.5"}});
  create(floatsB, R"("ID" integer, "F" double precision)", {{"1", "1.0"}, {"2", "0.25"}});
  for (const db::ValueMode values : {db::ValueMode::Text, db::ValueMode::Typed}) {
    for (const bool inServer : {false, true}) {
      SCOPED_TRACE(std::string(values == db::ValueMode::Typed ? "typed" : "text") + (inServer ? ", in the server" : ", staged"));
      JoinRequest compared = request({"ID"}, {.tolerances = {{"", "0.3"}}}, values, UniqueName("CMP_FLOATS"));
      compared.a = {floatsA, {"ID"}};
      compared.b = {floatsB, {"ID"}};
      test::RecordingReport report;
      const JoinOutcome outcome = run(compared, inServer, report);
      ASSERT_TRUE(outcome.written() && outcome.comparison) << testing::PrintToString(report.failures);
      ASSERT_EQ(outcome.comparison->columns.size(), 1u);
      EXPECT_EQ(outcome.comparison->columns.front().changed, 1);
      EXPECT_EQ(outcome.comparison->columns.front().maxAbsDifference, db::Value("0.30000000000000004"));
    }
  }
  server_.execute("INSERT INTO " + oracle::QuoteOracleName(floatsA) + " VALUES (3, 'Infinity')");
  server_.execute("INSERT INTO " + oracle::QuoteOracleName(floatsB) + " VALUES (3, 'Infinity')");
  JoinRequest infinite = request({"ID"}, {}, db::ValueMode::Typed, UniqueName("CMP_INFINITE"));
  infinite.a = {floatsA, {"ID"}};
  infinite.b = {floatsB, {"ID"}};
  test::RecordingReport report;
  const JoinOutcome outcome = run(infinite, true, report);
  ASSERT_TRUE(outcome.written() && outcome.comparison) << testing::PrintToString(report.failures);
  EXPECT_EQ(outcome.comparison->columns.front().maxAbsDifference, db::Value("NaN"));
}

// A user the server allows only so many sessions at once: what it would run on a further
// session (the counts beside the fill, table B's keys beside A's) runs after the other on
// a session the run has, with the same rows and counts as where sessions are not limited.
TEST_F(TableComparisonTest, RunsWithinTheSessionsAUserMayHaveAtOnce) {
  const std::string user = UniqueName("few_sessions");
  const std::string quotedUser = oracle::QuoteOracleName(user);
  server_.execute("CREATE ROLE " + quotedUser + " LOGIN PASSWORD 'few' CONNECTION LIMIT 2");
  struct RoleDropped {
    db::OdbcConnection& server;
    std::string role;
    ~RoleDropped() {
      server.execute("DROP OWNED BY " + role);
      server.execute("DROP ROLE " + role);
    }
  } dropped{server_, quotedUser};
  server_.execute("GRANT USAGE, CREATE ON SCHEMA public TO " + quotedUser);
  server_.execute("GRANT USAGE ON SCHEMA oracle_compat TO " + quotedUser);
  server_.execute("GRANT SELECT ON ALL TABLES IN SCHEMA oracle_compat TO " + quotedUser);
  server_.execute("GRANT SELECT ON " + oracle::QuoteOracleName(tableA_) + ", " + oracle::QuoteOracleName(tableB_) +
                  " TO " + quotedUser);
  const auto summaryOf = [](const ComparisonSummary& s) {
    return std::vector<std::int64_t>{s.rowsA, s.rowsB, s.matched, s.equal, s.changed, s.aOnly, s.bOnly};
  };

  const std::string unlimited = UniqueName("CMP_UNLIMITED"), limited = UniqueName("CMP_LIMITED");
  test::RecordingReport report;
  const JoinOutcome expected = run(request({"ID"}, {}, db::ValueMode::Text, unlimited), true, report);
  ASSERT_TRUE(expected.written() && expected.comparison) << testing::PrintToString(report.failures);
  JoinRequest few = request({"ID"}, {}, db::ValueMode::Text, limited);
  few.login.user = user;
  few.login.password = "few";
  // The work table and its guard take both sessions.
  const JoinOutcome outcome = run(few, true, report);
  ASSERT_TRUE(outcome.written() && outcome.comparison) << testing::PrintToString(report.failures);
  EXPECT_EQ(serverRows("SELECT * FROM " + oracle::QuoteOracleName(limited) + " ORDER BY 1"),
            serverRows("SELECT * FROM " + oracle::QuoteOracleName(unlimited) + " ORDER BY 1"));
  EXPECT_EQ(summaryOf(*outcome.comparison), summaryOf(*expected.comparison));

  // One session: the preview counts A's keys, B's and the comparison on it in turn. The
  // server ends a closed session's process a moment after its client has gone, and counts
  // it against the limit until then.
  const std::string sessionsOfUser = "SELECT COUNT(*) FROM pg_stat_activity WHERE usename = '" + user + "'";
  for (int tries = 0; tries < 200 && serverRows(sessionsOfUser) != Rows{{"0"}}; ++tries)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  server_.execute("ALTER ROLE " + quotedUser + " CONNECTION LIMIT 1");
  JoinSessions one(few.login, std::nullopt);
  const BoundJoin bound = BindJoin(one.a(), one.a(), few, oracle::TableUse::Count);
  EXPECT_EQ(summaryOf(CountComparison(one, bound, [] { return false; })), summaryOf(*expected.comparison));
}

// Input a comparison cannot take ends the run as a refusal before anything is written:
// a key value that repeats in either table (named with its rows), and tables with no
// column of one name besides their keys.
TEST_F(TableComparisonTest, RefusesWhatItCannotCompare) {
  const std::string repeated = UniqueName("CMP_REPEATED");
  create(repeated, R"("ID" integer, "N" numeric)", {{"1", "1"}, {"1", "2"}, {"2", "2"}});
  const std::string nothingShared = UniqueName("CMP_NOTHING");
  create(nothingShared, R"("ID" integer, "OTHER" text)", {{"1", "x"}});
  const struct {
    const char* label;
    std::string tableB;
    std::string refusal;
  } cases[] = {
      {"a repeated key", repeated, "table B (" + repeated + ") repeats key values: ID 1 has 2 rows, and a comparison needs each key value once in each table"},
      {"no column to compare", nothingShared, "the tables " + tableA_ + " and " + nothingShared + " have no column of one name to compare besides their keys"},
  };
  for (const auto& c : cases) {
    for (const bool inServer : {false, true}) {
      SCOPED_TRACE(std::string(c.label) + (inServer ? ", in the server" : ", staged"));
      const std::string result = UniqueName("CMP_REFUSED");
      JoinRequest refused = request({"ID"}, {}, db::ValueMode::Text, result);
      refused.b = {c.tableB, {"ID"}};
      test::RecordingReport report;
      const JoinOutcome outcome = run(refused, inServer, report);
      EXPECT_TRUE(outcome.failed());
      ASSERT_EQ(report.failures.size(), 1u);
      EXPECT_TRUE(report.failures.front().refusal);
      EXPECT_EQ(report.failures.front().text, c.refusal);
      EXPECT_TRUE(report.created.empty());
      EXPECT_EQ(serverRows("SELECT COUNT(*) FROM information_schema.tables WHERE table_name = '" + result + "'"),
                Rows{{"0"}});
    }
  }
}

}  // namespace
}  // namespace varnolt::join
