#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <algorithm>
#include <memory>
#include <tuple>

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

// The pieces a case's own SQL is written from: both tables quoted, their columns, the
// which-side CASE and the ON condition of the case's keys.
struct OwnSql {
  std::string A, B, allA, allB, side, on;
};

// One case of the join: a kind, its keys and options, and the server's own SELECT of the
// same meaning (its whole-row duplicates removed by the test).
struct JoinCase {
  std::string name;
  JoinKind kind;
  std::vector<std::string> fields;
  core::JoinOptions options;
  std::function<std::string(const OwnSql&)> sql;
  std::vector<std::string> columns;
};

void PrintTo(const JoinCase& c, std::ostream* out) { *out << c.name; }

const std::vector<std::string> kOneKey{"K1"}, kTwoKeys{"K1", "K2"};
const std::vector<std::string> kBothTables{"K1", "K2", "V", "K11", "K21", "W"};

std::string Joined(const OwnSql& s, const char* words) {
  return "SELECT " + s.allA + ", " + s.allB + " FROM " + s.A + " a " + words + " " + s.B + " b ON " + s.on;
}

std::vector<JoinCase> Cases() {
  const core::KeyMatching loose{.ignoreCase = true, .trimKeys = true, .ignoreLeadingZeros = true};
  const core::KeyMatching all{.ignoreCase = true, .trimKeys = true, .ignoreLeadingZeros = true, .nullsMatch = true};
  std::vector<JoinCase> cases;
  for (const auto& [kind, words] : {std::pair{JoinKind::Full, "FULL JOIN"}, std::pair{JoinKind::Left, "LEFT JOIN"},
                                    std::pair{JoinKind::Right, "RIGHT JOIN"}, std::pair{JoinKind::Inner, "JOIN"}})
    for (const auto& fields : {kOneKey, kTwoKeys})
      cases.push_back({std::string(JoinKindName(kind)) + (fields.size() == 1 ? "" : "_two_keys"), kind, fields, {},
                       [words](const OwnSql& s) { return Joined(s, words); }, kBothTables});
  const std::vector<JoinCase> options{
      {"rows_of_A_with_no_match", JoinKind::AOnly, kOneKey, {},
       [](const OwnSql& s) { return "SELECT " + s.allA + " FROM " + s.A + " a WHERE NOT EXISTS (SELECT 1 FROM " + s.B + " b WHERE " + s.on + ")"; },
       {"K1", "K2", "V"}},
      {"rows_of_B_with_no_match_two_keys", JoinKind::BOnly, kTwoKeys, {},
       [](const OwnSql& s) { return "SELECT " + s.allB + " FROM " + s.B + " b WHERE NOT EXISTS (SELECT 1 FROM " + s.A + " a WHERE " + s.on + ")"; },
       {"K1", "K2", "W"}},
      {"which_side_full", JoinKind::Full, kOneKey, {.indicator = "SIDE"},
       [](const OwnSql& s) { return "SELECT " + s.allA + ", " + s.allB + ", " + s.side + " FROM " + s.A + " a FULL JOIN " + s.B + " b ON " + s.on; },
       {"K1", "K2", "V", "K11", "K21", "W", "SIDE"}},
      {"which_side_taken_the_suffix", JoinKind::Left, kOneKey, {.indicator = "V"},
       [](const OwnSql& s) { return "SELECT " + s.allA + ", " + s.allB + ", " + s.side + " FROM " + s.A + " a LEFT JOIN " + s.B + " b ON " + s.on; },
       {"K1", "K2", "V", "K11", "K21", "W", "V1"}},
      {"which_side_of_an_anti_join", JoinKind::AOnly, kOneKey, {.indicator = "SIDE"},
       [](const OwnSql& s) { return "SELECT " + s.allA + ", 'a_only' FROM " + s.A + " a WHERE NOT EXISTS (SELECT 1 FROM " + s.B + " b WHERE " + s.on + ")"; },
       {"K1", "K2", "V", "SIDE"}},
      {"merged_keys_two_keys", JoinKind::Full, kTwoKeys, {.mergeKeys = true},
       [](const OwnSql& s) { return R"(SELECT COALESCE(a."K1", b."K1"), COALESCE(a."K2", b."K2"), a."V", b."W" FROM )" + s.A + " a FULL JOIN " + s.B + " b ON " + s.on; },
       {"K1", "K2", "V", "W"}},
      {"chosen_columns", JoinKind::Inner, kOneKey, {.columnsA = {"V"}, .columnsB = {"W", "K2"}},
       [](const OwnSql& s) { return R"(SELECT a."K1", a."V", b."K1", b."W", b."K2" FROM )" + s.A + " a JOIN " + s.B + " b ON " + s.on; },
       {"K1", "V", "K11", "W", "K2"}},
      {"letter_case", JoinKind::Full, kOneKey, {.matching = {.ignoreCase = true}},
       [](const OwnSql& s) { return Joined(s, "FULL JOIN"); }, kBothTables},
      {"blanks_at_the_ends", JoinKind::Full, kOneKey, {.matching = {.trimKeys = true}},
       [](const OwnSql& s) { return Joined(s, "FULL JOIN"); }, kBothTables},
      {"leading_zeros", JoinKind::Right, kOneKey, {.matching = {.ignoreLeadingZeros = true}},
       [](const OwnSql& s) { return Joined(s, "RIGHT JOIN"); }, kBothTables},
      {"null_keys_match", JoinKind::Full, kTwoKeys, {.matching = {.nullsMatch = true}},
       [](const OwnSql& s) { return Joined(s, "FULL JOIN"); }, kBothTables},
      {"everything_at_once", JoinKind::Full, kTwoKeys, {.matching = all, .indicator = "SIDE", .mergeKeys = true, .columnsA = {"V"}, .columnsB = {"W"}},
       [](const OwnSql& s) { return R"(SELECT COALESCE(a."K1", b."K1"), COALESCE(a."K2", b."K2"), a."V", b."W", )" + s.side + " FROM " + s.A + " a FULL JOIN " + s.B + " b ON " + s.on; },
       {"K1", "K2", "V", "W", "SIDE"}},
      {"loose_anti_join", JoinKind::BOnly, kOneKey, {.matching = loose, .indicator = "SIDE"},
       [](const OwnSql& s) { return "SELECT " + s.allB + ", 'b_only' FROM " + s.B + " b WHERE NOT EXISTS (SELECT 1 FROM " + s.A + " a WHERE " + s.on + ")"; },
       {"K1", "K2", "W", "SIDE"}},
  };
  cases.insert(cases.end(), options.begin(), options.end());
  return cases;
}

// One test per case, value mode and path, so that any one of them runs alone by its name.
class JoinCaseTest : public JoinOptionsTest,
                     public ::testing::WithParamInterface<std::tuple<JoinCase, db::ValueMode, bool>> {};

TEST_P(JoinCaseTest, EqualsTheServersOwnSql) {
  const auto& [c, values, inServer] = GetParam();
  const OwnSql own{oracle::QuoteOracleName(tableA_), oracle::QuoteOracleName(tableB_), R"(a."K1", a."K2", a."V")",
                   R"(b."K1", b."K2", b."W")",
                   "CASE WHEN a.ctid IS NULL THEN 'b_only' WHEN b.ctid IS NULL THEN 'a_only' ELSE 'both' END",
                   On(c.fields, c.options.matching)};
  JoinRequest request;
  request.a = {tableA_, c.fields};
  request.b = {tableB_, c.fields};
  request.kind = c.kind;
  request.options = c.options;
  request.values = values;
  const Rows expected = serverRows("SELECT DISTINCT * FROM (" + c.sql(own) + ") j");
  const std::string result = run(request, inServer);
  EXPECT_EQ(test::ServerTableRows(server_, result), expected);
  EXPECT_EQ(test::ServerTableColumns(server_, result), c.columns);
}

std::string CaseName(const std::tuple<JoinCase, db::ValueMode, bool>& param) {
  const auto& [c, values, inServer] = param;
  return c.name + (values == db::ValueMode::Typed ? "_typed" : "_text") + (inServer ? "_in_server" : "_staged");
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, JoinCaseTest,
    ::testing::Combine(::testing::ValuesIn(Cases()), ::testing::Values(db::ValueMode::Text, db::ValueMode::Typed),
                       ::testing::Bool()),
    [](const ::testing::TestParamInfo<JoinCaseTest::ParamType>& info) { return CaseName(info.param); });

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
