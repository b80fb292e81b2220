#include <gtest/gtest.h>

#include <memory>

#include "join/join_preview.h"
#include "join/join_tables.h"
#include "join/preview_printer.h"
#include "oracle/identifier.h"

// The preview follows every join option: each count equals one taken by a query of its
// own, written here with the server's own functions for what each option means.
namespace varnolt::join {
namespace {

using test::DroppedAtEnd;
using test::Quoted;
using test::Rows;
using test::UniqueName;

std::string Column(const std::string& alias, const std::string& field) {
  return alias + "." + oracle::QuoteOracleName(field);
}

// The key field as the options compare it: blanks and tabs trimmed off, leading zeros
// dropped (zeros only are "0"), upper case, the empty text being null.
std::string KeySql(const std::string& alias, const std::string& field, const core::KeyMatching& matching) {
  std::string key = "NULLIF(CAST(" + Column(alias, field) + " AS text), '')";
  if (matching.trimKeys) key = "btrim(" + key + ", E' \\t')";
  if (matching.ignoreLeadingZeros)
    key = "CASE WHEN " + key + " ~ '^0+$' THEN '0' ELSE regexp_replace(" + key + ", '^0+', '') END";
  if (matching.ignoreCase) key = "UPPER(" + key + ")";
  return key;
}

// The keys match; when nulls match, a null matches a null, in a form the server's FULL
// JOIN can hash.
std::string Matches(const JoinSide& a, const JoinSide& b, const core::KeyMatching& matching) {
  std::string on;
  for (std::size_t i = 0; i < a.fields.size(); ++i) {
    const std::string x = KeySql("a", a.fields[i], matching), y = KeySql("b", b.fields[i], matching);
    on += (i > 0 ? " AND " : "") + (matching.nullsMatch ? "(" + x + " IS NULL) = (" + y + " IS NULL) AND COALESCE(" +
                                                              x + ", '') = COALESCE(" + y + ", '')"
                                                        : x + " = " + y);
  }
  return on;
}

// Whether the row's key has a null part, as written.
std::string NullPart(const JoinSide& side, const std::string& alias) {
  std::string test;
  for (std::size_t i = 0; i < side.fields.size(); ++i)
    test += (i > 0 ? " OR " : "") + std::string("NULLIF(") + Column(alias, side.fields[i]) + ", '') IS NULL";
  return "(" + test + ")";
}

// The key value of a row of the join as one text: its parts, a null part marked; a row
// whose key has a null part is a value of its own unless nulls match.
std::string KeyValueSql(const JoinSide& side, const std::string& alias, const core::KeyMatching& matching) {
  std::string value = "''";
  for (const std::string& field : side.fields)
    value += " || '|' || COALESCE(" + KeySql(alias, field, matching) + ", '<null>')";
  if (matching.nullsMatch) return value;
  return "CASE WHEN " + NullPart(side, alias) + " THEN '" + alias + "' || " + alias + ".ctid::text ELSE " + value +
         " END";
}

std::int64_t CountOf(db::OdbcConnection& server, const std::string& sql) {
  auto row = server.query(sql);
  row->next();
  return row->isNull(0) ? 0 : std::stoll(std::string(row->text(0)));
}

struct Join {
  JoinSide a, b;
  std::vector<std::string> columnsA, columnsB;  // every column of each table
  JoinKind kind;
  core::JoinOptions options;
};

// FROM … of the join's rows: the two tables joined by the kind's words, or an anti join.
std::string JoinedRows(const Join& j) {
  const std::string on = Matches(j.a, j.b, j.options.matching);
  if (j.kind == JoinKind::AOnly)
    return Quoted(j.a) + " a WHERE NOT EXISTS (SELECT 1 FROM " + Quoted(j.b) + " b WHERE " + on + ")";
  if (j.kind == JoinKind::BOnly)
    return Quoted(j.b) + " b WHERE NOT EXISTS (SELECT 1 FROM " + Quoted(j.a) + " a WHERE " + on + ")";
  return Quoted(j.a) + " a" + test::ServerJoinWords(j.kind) + Quoted(j.b) + " b ON " + on;
}

// The columns the result keeps, as text with the empty text as null.
std::string ResultColumns(const Join& j) {
  const auto text = [](const std::string& value) { return "NULLIF(CAST(" + value + " AS text), '')"; };
  std::vector<std::string> list;
  const auto side = [&](const JoinSide& s, const std::vector<std::string>& all, const std::vector<std::string>& chosen,
                        const std::string& alias) {
    for (std::size_t i = 0; i < s.fields.size(); ++i) {
      if (j.options.mergeKeys && alias == "b" && KeepsMatched(j.kind)) continue;
      if (j.options.mergeKeys && alias == "a" && KeepsMatched(j.kind))
        list.push_back("COALESCE(" + text(Column("a", s.fields[i])) + ", " + text(Column("b", j.b.fields[i])) + ")");
      else
        list.push_back(text(Column(alias, s.fields[i])));
    }
    for (const std::string& column : chosen.empty() ? all : chosen)
      if (!chosen.empty() || std::find(s.fields.begin(), s.fields.end(), column) == s.fields.end())
        list.push_back(text(Column(alias, column)));
  };
  if (j.kind != JoinKind::BOnly) side(j.a, j.columnsA, j.options.columnsA, "a");
  if (j.kind != JoinKind::AOnly) side(j.b, j.columnsB, j.options.columnsB, "b");
  if (!j.options.indicator.empty()) {
    if (j.kind == JoinKind::AOnly || j.kind == JoinKind::BOnly)
      list.push_back(j.kind == JoinKind::AOnly ? "'a_only'" : "'b_only'");
    else
      list.push_back("CASE WHEN a.ctid IS NULL THEN 'b_only' WHEN b.ctid IS NULL THEN 'a_only' ELSE 'both' END");
  }
  std::string select;
  for (const std::string& column : list) select += (select.empty() ? "" : ", ") + column;
  return select;
}

// Key values of one side with more than one row, and the most rows one of them has.
std::pair<std::int64_t, std::int64_t> RepeatsBySql(db::OdbcConnection& server, const JoinSide& side,
                                                   const std::string& alias, const core::KeyMatching& matching) {
  std::string keys;
  for (const std::string& field : side.fields) keys += (keys.empty() ? "" : ", ") + KeySql(alias, field, matching);
  const std::string groups = "SELECT COUNT(*) AS n FROM " + Quoted(side) + " " + alias +
                             (matching.nullsMatch ? "" : " WHERE NOT " + NullPart(side, alias)) + " GROUP BY " +
                             keys + " HAVING COUNT(*) > 1";
  return {CountOf(server, "SELECT COUNT(*) FROM (" + groups + ") g"),
          CountOf(server, "SELECT MAX(n) FROM (" + groups + ") g")};
}

JoinPreview CountedBySql(db::OdbcConnection& server, const Join& j) {
  const core::KeyMatching& matching = j.options.matching;
  const std::string on = Matches(j.a, j.b, matching);
  JoinPreview p;
  p.rowsA = CountOf(server, "SELECT COUNT(*) FROM " + Quoted(j.a));
  p.rowsB = CountOf(server, "SELECT COUNT(*) FROM " + Quoted(j.b));
  p.nullKeysA = CountOf(server, "SELECT COUNT(*) FROM " + Quoted(j.a) + " a WHERE " + NullPart(j.a, "a"));
  p.nullKeysB = CountOf(server, "SELECT COUNT(*) FROM " + Quoted(j.b) + " b WHERE " + NullPart(j.b, "b"));
  p.matchedRows = CountOf(server, "SELECT COUNT(*) FROM " + Quoted(j.a) + " a JOIN " + Quoted(j.b) + " b ON " + on);
  // Rows of one side with (without) a partner in the other.
  const auto partnered = [&](const JoinSide& side, const char* alias, const JoinSide& other, const char* otherAlias,
                             bool with) {
    return CountOf(server, "SELECT COUNT(*) FROM " + Quoted(side) + " " + alias + " WHERE " + (with ? "" : "NOT ") +
                               "EXISTS (SELECT 1 FROM " + Quoted(other) + " " + otherAlias + " WHERE " + on + ")");
  };
  p.matchedA = partnered(j.a, "a", j.b, "b", true);
  p.matchedB = partnered(j.b, "b", j.a, "a", true);
  if (KeepsUnmatchedA(j.kind)) p.onlyA = partnered(j.a, "a", j.b, "b", false);
  if (KeepsUnmatchedB(j.kind)) p.onlyB = partnered(j.b, "b", j.a, "a", false);
  p.resultRows = CountOf(server, "SELECT COUNT(*) FROM (SELECT DISTINCT " + ResultColumns(j) + " FROM " +
                                     JoinedRows(j) + ") d");
  // The join's rows by key value: B's where A has no row.
  std::string key = KeyValueSql(j.a, "a", matching);
  if (j.kind == JoinKind::BOnly) key = KeyValueSql(j.b, "b", matching);
  else if (j.kind != JoinKind::AOnly) key = "CASE WHEN a.ctid IS NULL THEN " + KeyValueSql(j.b, "b", matching) +
                                            " ELSE " + key + " END";
  p.largestKeyRows = CountOf(server, "SELECT COALESCE(MAX(n), 0) FROM (SELECT COUNT(*) AS n FROM " + JoinedRows(j) +
                                         " GROUP BY " + key + ") g");
  std::tie(p.repeatedKeysA, p.mostRepeatedRowsA) = RepeatsBySql(server, j.a, "a", matching);
  std::tie(p.repeatedKeysB, p.mostRepeatedRowsB) = RepeatsBySql(server, j.b, "b", matching);
  return p;
}

// Keys that each option reads otherwise: case, blanks and tabs at either end, leading
// zeros and zeros only, null and empty parts, whole-row duplicates.
Rows RowsA() {
  const db::Value null;
  return {{"a", "1", "v1"},   {"A", "1", "v2"},  {" a ", "01", "v3"}, {"b", null, "v4"},  {"b", null, "v4"},
          {null, null, "v5"}, {"", "1", "v6"},   {"007", "x", "v7"},  {"7", "X", "v8"},   {"c", "2", "v9"},
          {"000", "0", "v10"}, {"a\t", "1", "v11"}};
}

Rows RowsB() {
  const db::Value null;
  return {{"A", "1", "w1"},  {"a", "1", "w2"}, {"B", null, "w3"}, {null, null, "w4"}, {"7", "x", "w5"},
          {"0", "0", "w6"},  {"d", "3", "w7"}, {"c", "2", "w8"},  {"c", "2", "w8"},   {" c", "2 ", "w9"},
          {"b", "", "w10"}};
}

// The options of one case, each with its default.
struct Options {
  core::KeyMatching matching = {};
  std::string indicator = {};
  bool mergeKeys = false;
  std::vector<std::string> columnsA = {}, columnsB = {};

  core::JoinOptions join() const {
    core::JoinOptions options;
    options.matching = matching;
    options.indicator = indicator;
    options.mergeKeys = mergeKeys;
    options.columnsA = columnsA;
    options.columnsB = columnsB;
    return options;
  }
};

class PreviewOptionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::CreateServerTable(server_, a_, R"("K1" text, "K2" varchar(10), "V" text)", RowsA());
    test::CreateServerTable(server_, b_, R"("K1" varchar(10), "K2" text, "W" text)", RowsB());
  }

  db::OdbcConnection server_ = test::StandinConnection();
  std::string a_ = UniqueName("OPT_A"), b_ = UniqueName("OPT_B");
  DroppedAtEnd dropA_{a_}, dropB_{b_};
};

TEST_F(PreviewOptionsTest, EveryCountFollowsTheKindAndTheOptions) {
  const std::vector<std::string> one{"K1"}, two{"K1", "K2"};
  const core::KeyMatching loose{.ignoreCase = true, .trimKeys = true, .ignoreLeadingZeros = true};
  const struct {
    const char* label;
    JoinKind kind;
    std::vector<std::string> fields;
    Options options;
  } cases[] = {
      {"plain", JoinKind::Full, one, {}},
      {"case ignored", JoinKind::Full, one, {.matching = {.ignoreCase = true}}},
      {"blanks trimmed, left", JoinKind::Left, one, {.matching = {.trimKeys = true}}},
      {"leading zeros ignored, inner", JoinKind::Inner, one, {.matching = {.ignoreLeadingZeros = true}}},
      {"all loose, two keys", JoinKind::Full, two, {.matching = loose}},
      {"nulls match, two keys", JoinKind::Full, two, {.matching = {.nullsMatch = true}}},
      {"nulls match and case ignored, right", JoinKind::Right, two,
       {.matching = {.ignoreCase = true, .nullsMatch = true}}},
      {"a-only, case ignored", JoinKind::AOnly, one, {.matching = {.ignoreCase = true}}},
      {"a-only, two keys", JoinKind::AOnly, two, {}},
      {"b-only, nulls match", JoinKind::BOnly, two, {.matching = {.nullsMatch = true}}},
      {"an indicator", JoinKind::Full, one, {.indicator = "SIDE"}},
      {"an indicator, a-only, loose", JoinKind::AOnly, one, {.matching = loose, .indicator = "SIDE"}},
      {"merged keys, case ignored, left", JoinKind::Left, one, {.matching = {.ignoreCase = true}, .mergeKeys = true}},
      {"merged keys, nulls match, inner", JoinKind::Inner, two, {.matching = {.nullsMatch = true}, .mergeKeys = true}},
      {"chosen columns", JoinKind::Full, one, {.columnsA = {"K2"}, .columnsB = {"W"}}},
      {"chosen columns, b-only, loose", JoinKind::BOnly, two, {.matching = loose, .columnsB = {"K2"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const Join join{{a_, c.fields}, {b_, c.fields}, {"K1", "K2", "V"}, {"K1", "K2", "W"}, c.kind, c.options.join()};
    EXPECT_EQ(PreviewJoin(server_, join.a, join.b, c.kind, join.options), CountedBySql(server_, join));
  }
  // Counted by hand, the plain join on K1: "a", "A", "b" (2 by 1), "7" and "c" (1 by 2)
  // match; " a ", "a\t", "007", "000" and the null and empty keys are A's alone, "B", "0",
  // "d", " c" and a null B's: 6 rows of each table match. A repeats "b", B repeats "c".
  const auto counted = [&](const Options& options) {
    return CountedBySql(server_, {{a_, one}, {b_, one}, {"K1", "K2", "V"}, {"K1", "K2", "W"}, JoinKind::Full,
                                  options.join()});
  };
  const JoinPreview plain = counted({});
  EXPECT_EQ(plain, (JoinPreview{12, 11, 2, 1, 7, 6, 5, 16, 2, 1, 2, 1, 2, 6, 6}));
  // Each option matches keys the plain join does not.
  for (const core::KeyMatching& matching :
       {core::KeyMatching{.ignoreCase = true}, core::KeyMatching{.trimKeys = true},
        core::KeyMatching{.ignoreLeadingZeros = true}, core::KeyMatching{.nullsMatch = true}}) {
    EXPECT_GT(counted({.matching = matching}).matchedRows, plain.matchedRows);
  }
}

}  // namespace
}  // namespace varnolt::join
