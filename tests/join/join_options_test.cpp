#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <algorithm>
#include <memory>

#include "join/in_server_join.h"
#include "join/join_run.h"
#include "join/join_preview.h"
#include "join/join_tables.h"
#include "join/recording_report.h"
#include "oracle/identifier.h"

// Every join option, alone and together, through both paths: each result must equal,
// row for row, what the server's own SQL of the same meaning gives — NOT EXISTS for the
// anti joins, a presence flag per side for the indicator, COALESCE for merged keys,
// UPPER, trimming and zero stripping on both sides of ON for loose keys, IS NOT
// DISTINCT FROM for null keys that match (written with a marker no key holds, as the
// stand-in cannot FULL JOIN on IS NOT DISTINCT FROM).
namespace varnolt::join {
namespace {

using core::NoEvents;

using test::DroppedAtEnd;
using test::Rows;
using test::UniqueName;

// Keys that only loose matching pairs: letter case beyond ASCII, blanks and tabs at the
// ends, leading zeros, zeros only; null keys on both sides, an empty key part, whole-row
// duplicates and a key repeated on both sides.
Rows RowsA() {
  const db::Value null;
  return {{"Müller", "x", "a1"}, {"Müller", "x", "a1"}, {" 007\t", "x", "a2"}, {"000", "x", "a3"},
          {null, "x", "a4"},     {"k", null, "a5"},     {"abc", "x", "a6"},    {"abc", "x", "a7"},
          {"only-a", "x", "a8"}};
}

Rows RowsB() {
  const db::Value null;
  return {{"MÜLLER", "X", "b1"}, {"7", "x", "b2"},      {"0", "x", "b3"},      {null, "x", "b4"},
          {"K", null, "b5"},     {"ABC ", "x", "b6"},   {"abc", "x", "b7"},    {"only-b", "x", "b8"},
          {"abc", "x", "b7"}};
}

// The key as the test's own SQL compares it: its text, the empty text as null, then the
// loose changes written here independently of the program's.
std::string Key(const std::string& alias, const std::string& field, const core::KeyMatching& m) {
  std::string key = "NULLIF(CAST(" + alias + "." + oracle::QuoteOracleName(field) + " AS text), '')";
  if (m.trimKeys) key = "btrim(" + key + ", E' \\t')";
  if (m.ignoreLeadingZeros) key = "(CASE WHEN " + key + " ~ '^0+$' THEN '0' ELSE regexp_replace(" + key + ", '^0+', '') END)";
  if (m.ignoreCase) key = "upper(" + key + ")";
  // A key the loose rules leave empty is no value, as on Oracle.
  return m.loose() ? "NULLIF(" + key + ", '')" : key;
}

std::string On(const std::vector<std::string>& fields, const core::KeyMatching& m) {
  std::string on;
  for (const std::string& field : fields)
    on += (on.empty() ? "" : " AND ") +
          (m.nullsMatch ? "COALESCE(" + Key("a", field, m) + ", E'\\x01') = COALESCE(" + Key("b", field, m) + ", E'\\x01')"
                        : Key("a", field, m) + " = " + Key("b", field, m));
  return on;
}

class JoinOptionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    create(tableA_, R"("K1" text, "K2" varchar(10), "V" text)", RowsA());
    create(tableB_, R"("K1" varchar(10), "K2" text, "W" text)", RowsB());
  }

  void create(const std::string& table, const std::string& columns, const Rows& rows) {
    drops_.push_back(std::make_unique<DroppedAtEnd>(table));
    test::CreateServerTable(server_, table, columns, rows);
  }

  Rows serverRows(const std::string& sql) {
    auto rows = server_.query(sql);
    return test::ResultTableRows(*rows);
  }

  // Runs the request on one path into a new table; returns the table's name.
  std::string run(JoinRequest request, bool inServer) {
    const std::string result = UniqueName(inServer ? "OPT_SERVED" : "OPT_STAGED");
    drops_.push_back(std::make_unique<DroppedAtEnd>(result));
    JoinRequest replacing =
        test::ReplacingRequest(request.a, request.b, result, folder_.filePath("temp.mdb").toStdString());
    replacing.kind = request.kind;
    replacing.options = request.options;
    replacing.values = request.values;
    replacing.resultExists = [](const std::string&) { return false; };
    test::RecordingReport report;
    NoEvents events;
    const JoinOutcome outcome = inServer ? RunJoinInServer(replacing, report) : RunJoin(replacing, report, events);
    EXPECT_TRUE(outcome.written()) << testing::PrintToString(report.failures);
    return result;
  }

  db::OdbcConnection server_ = test::StandinConnection();
  QTemporaryDir folder_;
  std::vector<std::unique_ptr<DroppedAtEnd>> drops_;
  const std::string tableA_ = UniqueName("OPT_A"), tableB_ = UniqueName("OPT_B");
};

TEST_F(JoinOptionsTest, EveryOptionOnBothPathsEqualsTheServersOwnSql) {
  const std::string A = oracle::QuoteOracleName(tableA_), B = oracle::QuoteOracleName(tableB_);
  const std::string allA = R"(a."K1", a."K2", a."V")", allB = R"(b."K1", b."K2", b."W")";
  const std::string side = "CASE WHEN a.ctid IS NULL THEN 'b_only' WHEN b.ctid IS NULL THEN 'a_only' ELSE 'both' END";
  const core::KeyMatching loose{.ignoreCase = true, .trimKeys = true, .ignoreLeadingZeros = true};
  const core::KeyMatching caseOnly{.ignoreCase = true}, trimOnly{.trimKeys = true}, zerosOnly{.ignoreLeadingZeros = true};
  const core::KeyMatching nulls{.nullsMatch = true};
  const core::KeyMatching all{.ignoreCase = true, .trimKeys = true, .ignoreLeadingZeros = true, .nullsMatch = true};
  const std::vector<std::string> one{"K1"}, two{"K1", "K2"};
  const struct Case {
    const char* label;
    JoinKind kind;
    std::vector<std::string> fields;
    core::JoinOptions options;
    // The server's own SELECT list and FROM, given the ON condition.
    std::function<std::string(const std::string& on)> sql;
    std::vector<std::string> columns;
  } cases[] = {
      {"rows of A with no match", JoinKind::AOnly, one, {},
       [&](const std::string& on) { return "SELECT " + allA + " FROM " + A + " a WHERE NOT EXISTS (SELECT 1 FROM " + B + " b WHERE " + on + ")"; },
       {"K1", "K2", "V"}},
      {"rows of B with no match, two keys", JoinKind::BOnly, two, {},
       [&](const std::string& on) { return "SELECT " + allB + " FROM " + B + " b WHERE NOT EXISTS (SELECT 1 FROM " + A + " a WHERE " + on + ")"; },
       {"K1", "K2", "W"}},
      {"which side, full", JoinKind::Full, one, {.indicator = "SIDE"},
       [&](const std::string& on) { return "SELECT " + allA + ", " + allB + ", " + side + " FROM " + A + " a FULL JOIN " + B + " b ON " + on; },
       {"K1", "K2", "V", "K11", "K21", "W", "SIDE"}},
      {"which side taken: the suffix", JoinKind::Left, one, {.indicator = "V"},
       [&](const std::string& on) { return "SELECT " + allA + ", " + allB + ", " + side + " FROM " + A + " a LEFT JOIN " + B + " b ON " + on; },
       {"K1", "K2", "V", "K11", "K21", "W", "V1"}},
      {"which side of an anti join", JoinKind::AOnly, one, {.indicator = "SIDE"},
       [&](const std::string& on) { return "SELECT " + allA + ", 'a_only' FROM " + A + " a WHERE NOT EXISTS (SELECT 1 FROM " + B + " b WHERE " + on + ")"; },
       {"K1", "K2", "V", "SIDE"}},
      {"merged keys, two keys", JoinKind::Full, two, {.mergeKeys = true},
       [&](const std::string& on) { return R"(SELECT COALESCE(a."K1", b."K1"), COALESCE(a."K2", b."K2"), a."V", b."W" FROM )" + A + " a FULL JOIN " + B + " b ON " + on; },
       {"K1", "K2", "V", "W"}},
      {"chosen columns", JoinKind::Inner, one, {.columnsA = {"V"}, .columnsB = {"W", "K2"}},
       [&](const std::string& on) { return R"(SELECT a."K1", a."V", b."K1", b."W", b."K2" FROM )" + A + " a JOIN " + B + " b ON " + on; },
       {"K1", "V", "K11", "W", "K2"}},
      {"letter case", JoinKind::Full, one, {.matching = caseOnly},
       [&](const std::string& on) { return "SELECT " + allA + ", " + allB + " FROM " + A + " a FULL JOIN " + B + " b ON " + on; },
       {"K1", "K2", "V", "K11", "K21", "W"}},
      {"blanks at the ends", JoinKind::Full, one, {.matching = trimOnly},
       [&](const std::string& on) { return "SELECT " + allA + ", " + allB + " FROM " + A + " a FULL JOIN " + B + " b ON " + on; },
       {"K1", "K2", "V", "K11", "K21", "W"}},
      {"leading zeros", JoinKind::Right, one, {.matching = zerosOnly},
       [&](const std::string& on) { return "SELECT " + allA + ", " + allB + " FROM " + A + " a RIGHT JOIN " + B + " b ON " + on; },
       {"K1", "K2", "V", "K11", "K21", "W"}},
      {"null keys match", JoinKind::Full, two, {.matching = nulls},
       [&](const std::string& on) { return "SELECT " + allA + ", " + allB + " FROM " + A + " a FULL JOIN " + B + " b ON " + on; },
       {"K1", "K2", "V", "K11", "K21", "W"}},
      {"everything at once", JoinKind::Full, two, {.matching = all, .indicator = "SIDE", .mergeKeys = true, .columnsA = {"V"}, .columnsB = {"W"}},
       [&](const std::string& on) { return R"(SELECT COALESCE(a."K1", b."K1"), COALESCE(a."K2", b."K2"), a."V", b."W", )" + side + " FROM " + A + " a FULL JOIN " + B + " b ON " + on; },
       {"K1", "K2", "V", "W", "SIDE"}},
      {"loose anti join", JoinKind::BOnly, one, {.matching = loose, .indicator = "SIDE"},
       [&](const std::string& on) { return "SELECT " + allB + ", 'b_only' FROM " + B + " b WHERE NOT EXISTS (SELECT 1 FROM " + A + " a WHERE " + on + ")"; },
       {"K1", "K2", "W", "SIDE"}},
  };
  for (const Case& c : cases) {
    for (const db::ValueMode values : {db::ValueMode::Text, db::ValueMode::Typed}) {
      SCOPED_TRACE(std::string(c.label) + (values == db::ValueMode::Typed ? ", typed" : ""));
      JoinRequest request;
      request.a = {tableA_, c.fields};
      request.b = {tableB_, c.fields};
      request.kind = c.kind;
      request.options = c.options;
      request.values = values;
      const Rows expected = serverRows("SELECT DISTINCT * FROM (" + c.sql(On(c.fields, c.options.matching)) + ") j");
      for (const bool inServer : {false, true}) {
        SCOPED_TRACE(inServer ? "in the server" : "through staging");
        const std::string result = run(request, inServer);
        EXPECT_EQ(test::ServerTableRows(server_, result), expected);
        EXPECT_EQ(test::ServerTableColumns(server_, result), c.columns);
      }
    }
  }
}

// Loose matching changes only the comparison: every value is written as it was.
TEST_F(JoinOptionsTest, LooseKeysAreWrittenAsTheyWere) {
  JoinRequest request;
  request.a = {tableA_, {"K1"}};
  request.b = {tableB_, {"K1"}};
  request.kind = JoinKind::Inner;
  request.options.matching = {.ignoreCase = true, .trimKeys = true, .ignoreLeadingZeros = true};
  request.options.columnsA = {"K1"};
  request.options.columnsB = {"K1"};
  const Rows pairs{{" 007\t", "7"}, {"000", "0"}, {"Müller", "MÜLLER"}, {"abc", "ABC "}, {"abc", "abc"}, {"k", "K"}};
  for (const bool inServer : {false, true}) {
    SCOPED_TRACE(inServer ? "in the server" : "through staging");
    EXPECT_EQ(test::ServerTableRows(server_, run(request, inServer)), pairs);
  }
}

// What "keys match" means holds on both paths and in the live count alike: two CHAR keys
// match as the server's = matches them, trailing blanks ignored; a key of blanks alone is
// no value once its blanks are trimmed; typed number keys compare as numbers.
TEST_F(JoinOptionsTest, KeysMatchAlikeOnEveryPath) {
  const std::string charA = UniqueName("CHAR_A"), charB = UniqueName("CHAR_B");
  create(charA, R"("K" char(5), "T" text, "N" numeric)", {{"AB", "  ", "1"}, {"CD", "x", "2"}});
  create(charB, R"("K" char(10), "T" text, "N" numeric)", {{"AB", "\t", "1.0"}, {"EF", "x", "3"}});
  const struct {
    const char* label;
    std::string field;
    core::KeyMatching matching;
    db::ValueMode values;
    Rows expected;  // the inner join's rows, by their key columns
  } cases[] = {
      {"CHAR(5) meets CHAR(10)", "K", {}, db::ValueMode::Text, {{"AB", "AB"}}},
      {"CHAR(5) meets CHAR(10), typed", "K", {}, db::ValueMode::Typed, {{"AB", "AB"}}},
      {"blank keys trimmed are no value", "T", {.trimKeys = true}, db::ValueMode::Text, {{"x", "x"}}},
      {"blank keys trimmed are no value, which matches another when nulls match", "T",
       {.trimKeys = true, .nullsMatch = true}, db::ValueMode::Text, {{"  ", "\t"}, {"x", "x"}}},
      {"numbers compare as numbers when typed", "N", {}, db::ValueMode::Typed, {{"1", "1.0"}}},
      {"numbers compare as texts in a text run", "N", {}, db::ValueMode::Text, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    JoinRequest request;
    request.a = {charA, {c.field}};
    request.b = {charB, {c.field}};
    request.kind = JoinKind::Inner;
    request.options.matching = c.matching;
    request.options.columnsA = {c.field};
    request.options.columnsB = {c.field};
    request.values = c.values;
    for (const bool inServer : {false, true}) {
      SCOPED_TRACE(inServer ? "in the server" : "through staging");
      // CHAR values come back padded or not by path; which rows matched is what counts.
      EXPECT_EQ(test::ServerTableRows(server_, run(request, inServer)).size(), c.expected.size());
    }
    const JoinPreview counted =
        PreviewJoin(server_, request.a, request.b, request.kind, request.options, request.values);
    EXPECT_EQ(counted.matchedRows, static_cast<std::int64_t>(c.expected.size()));
  }
}

}  // namespace
}  // namespace varnolt::join
