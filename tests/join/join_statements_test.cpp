#include <gtest/gtest.h>

#include "join/bound_join.h"
#include "oracle/server_leaves.h"
#include "oracle/server_text_form.h"
#include "plan/join_statements.h"
#include "staging/staging_leaves.h"
#include "support/bound_tables.h"

// The statements of a join as each dialect spells them: the server's for the in-server
// join, the preview and the key check (on Oracle each column's text made by format models
// of its type, duplicates removed and groups formed over the columns themselves, never
// over wide texts), and the staging database's.
namespace varnolt::join {
namespace {

using oracle::Dialect;
using oracle::ServerTextExpression;

TEST(ServerTextExpression, GivesOracleEachTypesFormAndTheStandInItsCast) {
  struct Case {
    Dialect dialect;
    const char* type;
    std::string expected;
  };
  const Case cases[] = {
      {Dialect::Oracle, "NUMBER", R"(REGEXP_REPLACE(TO_CHAR(a."X", 'TM9'), '^(-?)[.]', '\10.'))"},
      {Dialect::Oracle, "NUMBER(7,2)", R"(REGEXP_REPLACE(TO_CHAR(a."X", 'TM9'), '^(-?)[.]', '\10.'))"},
      {Dialect::Oracle, "FLOAT", R"(REGEXP_REPLACE(TO_CHAR(a."X", 'TM9'), '^(-?)[.]', '\10.'))"},
      {Dialect::Oracle, "BINARY_DOUBLE",
       R"(CASE WHEN a."X" IS NAN THEN 'NaN' WHEN a."X" IS INFINITE THEN CASE WHEN a."X" > 0 THEN 'Infinity' )"
       R"(ELSE '-Infinity' END WHEN a."X" = 0 OR ABS(a."X") >= 1E-4 AND ABS(a."X") < 1E15 THEN )"
       R"(REGEXP_REPLACE(TO_CHAR(a."X", 'TM9'), '^(-?)[.]', '\10.') ELSE )"
       R"(REGEXP_REPLACE(LOWER(TO_CHAR(a."X", 'TME')), 'e([-+])([0-9])$', 'e\10\2') END)"},
      {Dialect::Oracle, "DATE", R"(LTRIM(TO_CHAR(a."X", 'SYYYY-MM-DD HH24:MI:SS')))"},
      {Dialect::Oracle, "TIMESTAMP(6)",
       R"(RTRIM(RTRIM(LTRIM(TO_CHAR(a."X", 'SYYYY-MM-DD HH24:MI:SS.FF9')), '0'), '.'))"},
      // A zone's text keeps the session's form; text, bytes and large objects are CAST.
      {Dialect::Oracle, "TIMESTAMP(6) WITH TIME ZONE", R"(CAST(a."X" AS VARCHAR(4000)))"},
      {Dialect::Oracle, "VARCHAR2", R"(CAST(a."X" AS VARCHAR(4000)))"},
      {Dialect::Oracle, "", R"(CAST(a."X" AS VARCHAR(4000)))"},
      {Dialect::StandIn, "NUMBER", R"(CAST(a."X" AS VARCHAR(4000)))"},
      {Dialect::StandIn, "DATE", R"(CAST(a."X" AS VARCHAR(4000)))"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    EXPECT_EQ(ServerTextExpression(c.dialect, c.type, R"(a."X")"), c.expected);
  }
}

// A join of two tables of two columns each, A's key a number and B's a date, as a
// server of that dialect binds it.
BoundJoin WideTables(Dialect dialect) {
  return test::BoundText({.a = {"A", {"K"}}, .b = {"B", {"k"}, "HR"}, .kind = JoinKind::Left},
                         test::NamedColumns({"K", "W"}, {"NUMBER", "VARCHAR2"}),
                         test::NamedColumns({"k", "w"}, {"DATE", "VARCHAR2"}), dialect);
}

std::string DistinctJoinOf(const BoundJoin& join) {
  return plan::DistinctJoin(join.plan, *oracle::ServerLeaves(join.dialectA, join.plan.values));
}

std::string PreviewOf(const BoundJoin& join) {
  return plan::PreviewCounts(join.plan, *oracle::ServerLeaves(join.dialectA, join.plan.values));
}

TEST(DistinctJoin, OnOracleRemovesDuplicatesOverTheColumnsAndMakesTextOutside) {
  EXPECT_EQ(DistinctJoinOf(WideTables(Dialect::Oracle)),
            R"(SELECT NULLIF(REGEXP_REPLACE(TO_CHAR(d."c1", 'TM9'), '^(-?)[.]', '\10.'), '') AS c1, )"
            R"(NULLIF(CAST(d."c2" AS VARCHAR(4000)), '') AS c2, )"
            R"(NULLIF(LTRIM(TO_CHAR(d."c3", 'SYYYY-MM-DD HH24:MI:SS')), '') AS c3, )"
            R"(NULLIF(CAST(d."c4" AS VARCHAR(4000)), '') AS c4 )"
            R"(FROM (SELECT DISTINCT a."K" AS "c1", a."W" AS "c2", b."k" AS "c3", b."w" AS "c4" )"
            R"(FROM "A" a LEFT OUTER JOIN "HR"."B" b ON )"
            R"(NULLIF(REGEXP_REPLACE(TO_CHAR(a."K", 'TM9'), '^(-?)[.]', '\10.'), '') = )"
            R"(NULLIF(LTRIM(TO_CHAR(b."k", 'SYYYY-MM-DD HH24:MI:SS')), '')) d)");
  // The stand-in keeps one DISTINCT over the texts.
  EXPECT_EQ(DistinctJoinOf(WideTables(Dialect::StandIn)),
            R"(SELECT DISTINCT NULLIF(CAST(a."K" AS VARCHAR(4000)), '') AS c1, )"
            R"(NULLIF(CAST(a."W" AS VARCHAR(4000)), '') AS c2, NULLIF(CAST(b."k" AS VARCHAR(4000)), '') AS c3, )"
            R"(NULLIF(CAST(b."w" AS VARCHAR(4000)), '') AS c4 FROM "A" a LEFT OUTER JOIN "HR"."B" b ON )"
            R"(NULLIF(CAST(a."K" AS VARCHAR(4000)), '') = NULLIF(CAST(b."k" AS VARCHAR(4000)), ''))");
}

// Every DISTINCT and GROUP BY of Oracle's statements lists plain columns: no text form,
// no CAST, no function stands in a sort key.
TEST(DistinctJoin, OracleSortsNoTextForms) {
  const std::string statements[] = {DistinctJoinOf(WideTables(Dialect::Oracle)),
                                    PreviewOf(WideTables(Dialect::Oracle))};
  for (const std::string& sql : statements) {
    SCOPED_TRACE(sql);
    for (const char* sort : {"SELECT DISTINCT ", "GROUP BY "}) {
      for (std::size_t at = sql.find(sort); at != std::string::npos; at = sql.find(sort, at + 1)) {
        const std::size_t end = sql.find(std::string_view(sort) == "GROUP BY " ? ")" : " FROM ", at);
        const std::string keys = sql.substr(at, end - at);
        EXPECT_EQ(keys.find('('), std::string::npos) << keys;
      }
    }
  }
  EXPECT_NE(PreviewOf(WideTables(Dialect::Oracle))
                .find(R"(SELECT NULLIF(REGEXP_REPLACE(TO_CHAR(g."kv1", 'TM9'), '^(-?)[.]', '\10.'), '') AS kv1, g.n )"
                      R"(FROM (SELECT a."K" AS "kv1", COUNT(*) AS n FROM "A" a GROUP BY a."K") g)"),
            std::string::npos);
}


// One key pair of K (A) and k (B) under each dialect, as the join compares it.
struct KeyCase {
  const char* label;
  core::KeyMatching matching;
  bool padded;  // both keys CHAR
  std::string oracle, standIn, staging;
};

void PrintTo(const KeyCase& c, std::ostream* out) { *out << c.label; }

class KeysMatch : public ::testing::TestWithParam<KeyCase> {};

TEST_P(KeysMatch, EachDialectSpellsTheSameMeaning) {
  const KeyCase& c = GetParam();
  std::vector<oracle::TableColumn> a = test::NamedColumns({"K"}, {"CHAR"}), b = test::NamedColumns({"k"}, {"CHAR"});
  a[0].padded = b[0].padded = c.padded;
  const JoinDefinition shape{.a = {"A", {"K"}}, .b = {"B", {"k"}}, .options = {.matching = c.matching}};
  const BoundJoin server = test::BoundText(shape, a, b, Dialect::Oracle);
  EXPECT_EQ(plan::KeysMatch(server.plan, *oracle::ServerLeaves(Dialect::Oracle, db::ValueMode::Text)), c.oracle);
  EXPECT_EQ(plan::KeysMatch(server.plan, *oracle::ServerLeaves(Dialect::StandIn, db::ValueMode::Text)), c.standIn);
  EXPECT_EQ(plan::KeysMatch(server.plan, staging::StagingLeaves(db::ValueMode::Text)), c.staging);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, KeysMatch,
    ::testing::Values(
        KeyCase{"plain", {}, false, R"(NULLIF(CAST(a."K" AS VARCHAR(4000)), '') = NULLIF(CAST(b."k" AS VARCHAR(4000)), ''))",
                R"(NULLIF(CAST(a."K" AS VARCHAR(4000)), '') = NULLIF(CAST(b."k" AS VARCHAR(4000)), ''))", "a.K = b.k"},
        // Two CHAR keys compare without the blanks that pad them, as the server's = does.
        KeyCase{"padded", {}, true,
                R"(RTRIM(NULLIF(CAST(a."K" AS VARCHAR(4000)), '')) = RTRIM(NULLIF(CAST(b."k" AS VARCHAR(4000)), '')))",
                R"(RTRIM(NULLIF(CAST(a."K" AS VARCHAR(4000)), '')) = RTRIM(NULLIF(CAST(b."k" AS VARCHAR(4000)), '')))",
                "RTRIM(a.K, ' ') = RTRIM(b.k, ' ')"},
        // A key the loose rules leave empty is no value: Oracle's empty text is null already.
        KeyCase{"trimmed", {.trimKeys = true}, false,
                R"(LTRIM(RTRIM(NULLIF(CAST(a."K" AS VARCHAR(4000)), ''), ' ' || CHR(9)), ' ' || CHR(9)) = )"
                R"(LTRIM(RTRIM(NULLIF(CAST(b."k" AS VARCHAR(4000)), ''), ' ' || CHR(9)), ' ' || CHR(9)))",
                R"(NULLIF(LTRIM(RTRIM(NULLIF(CAST(a."K" AS VARCHAR(4000)), ''), ' ' || CHR(9)), ' ' || CHR(9)), '') = )"
                R"(NULLIF(LTRIM(RTRIM(NULLIF(CAST(b."k" AS VARCHAR(4000)), ''), ' ' || CHR(9)), ' ' || CHR(9)), ''))",
                "NULLIF(varnolt_key(a.K, 2), '') = NULLIF(varnolt_key(b.k, 2), '')"},
        KeyCase{"nulls match", {.nullsMatch = true}, false,
                R"(DECODE(NULLIF(CAST(a."K" AS VARCHAR(4000)), ''), NULLIF(CAST(b."k" AS VARCHAR(4000)), ''), 1, 0) = 1)",
                R"(ARRAY[CAST(NULLIF(CAST(a."K" AS VARCHAR(4000)), '') AS text)] = )"
                R"(ARRAY[CAST(NULLIF(CAST(b."k" AS VARCHAR(4000)), '') AS text)])",
                "a.K IS b.k"}),
    [](const auto& info) {
      std::string name = info.param.label;
      for (char& ch : name)
        if (ch == ' ') ch = '_';
      return name;
    });

// The shapes the walker alone writes, the same for every dialect: the anti joins as NOT
// EXISTS, merged keys as COALESCE, the which-side column telling the sides apart.
TEST(DistinctJoin, ShapesEveryKindOnceForEveryDialect) {
  const auto shape = [](JoinKind kind, core::JoinOptions options) {
    return JoinDefinition{.a = {"A", {"K"}}, .b = {"B", {"K"}}, .kind = kind, .options = std::move(options)};
  };
  const auto columns = test::NamedColumns({"K", "V"});
  const struct {
    JoinDefinition shape;
    std::string standIn, staging;
  } cases[] = {
      {shape(JoinKind::AOnly, {}),
       R"(SELECT DISTINCT NULLIF(CAST(a."K" AS VARCHAR(4000)), '') AS c1, NULLIF(CAST(a."V" AS VARCHAR(4000)), '') AS c2 )"
       R"(FROM "A" a WHERE NOT EXISTS (SELECT 1 FROM "B" b WHERE NULLIF(CAST(a."K" AS VARCHAR(4000)), '') = )"
       R"(NULLIF(CAST(b."K" AS VARCHAR(4000)), '')))",
       "SELECT DISTINCT a.K AS c1, a.V AS c2 FROM A a WHERE NOT EXISTS (SELECT 1 FROM B b WHERE a.K = b.K)"},
      {shape(JoinKind::Inner, {.mergeKeys = true}),
       R"(SELECT DISTINCT COALESCE(NULLIF(CAST(a."K" AS VARCHAR(4000)), ''), NULLIF(CAST(b."K" AS VARCHAR(4000)), '')) AS c1, )"
       R"(NULLIF(CAST(a."V" AS VARCHAR(4000)), '') AS c2, NULLIF(CAST(b."V" AS VARCHAR(4000)), '') AS c3 )"
       R"(FROM "A" a INNER JOIN "B" b ON NULLIF(CAST(a."K" AS VARCHAR(4000)), '') = NULLIF(CAST(b."K" AS VARCHAR(4000)), ''))",
       "SELECT DISTINCT COALESCE(a.K, b.K) AS c1, a.V AS c2, b.V AS c3 FROM A a INNER JOIN B b ON a.K = b.K"},
      {shape(JoinKind::Full, {.indicator = "SIDE", .columnsA = {"K"}, .columnsB = {"K"}}),
       R"(SELECT DISTINCT NULLIF(CAST(a."K" AS VARCHAR(4000)), '') AS c1, NULLIF(CAST(b."K" AS VARCHAR(4000)), '') AS c2, )"
       R"(CASE WHEN a."VARNOLT_ROW" IS NULL THEN 'b_only' WHEN b."VARNOLT_ROW" IS NULL THEN 'a_only' ELSE 'both' END AS c3 )"
       R"(FROM (SELECT t.*, 1 AS "VARNOLT_ROW" FROM "A" t) a FULL OUTER JOIN (SELECT t.*, 1 AS "VARNOLT_ROW" FROM "B" t) b )"
       R"(ON NULLIF(CAST(a."K" AS VARCHAR(4000)), '') = NULLIF(CAST(b."K" AS VARCHAR(4000)), ''))",
       "SELECT DISTINCT a.K AS c1, b.K AS c2, CASE WHEN a.rowid IS NULL THEN 'b_only' WHEN b.rowid IS NULL THEN "
       "'a_only' ELSE 'both' END AS c3 FROM A a FULL OUTER JOIN B b ON a.K = b.K"},
  };
  for (const auto& c : cases) {
    const BoundJoin join = test::BoundText(c.shape, columns, columns);
    EXPECT_EQ(DistinctJoinOf(join), c.standIn);
    EXPECT_EQ(plan::DistinctJoin(join.plan, staging::StagingLeaves(db::ValueMode::Text)), c.staging);
  }
}

// A typed merge of keys of two types as Oracle and the staging database spell it: each key
// converted to the column that holds both, a number by way of its text into a text column;
// in staging each value stays as it is stored, and the result's column takes it by kind.
TEST(DistinctJoin, MergesTypedKeysOfTwoTypesIntoTheColumnThatHoldsBoth) {
  const auto typed = [](const char* dataType, const char* type, db::ValueKind kind) {
    return std::vector<oracle::TableColumn>{{.name = "K", .type = dataType, .typeText = dataType, .padded = false,
                                             .typed = db::TypedColumn{"K", type, kind}, .serverText = true}};
  };
  const std::string numberText = "NULLIF(" + ServerTextExpression(Dialect::Oracle, "NUMBER", R"(a."K")") + ", '')";
  const struct {
    const char* label;
    std::vector<oracle::TableColumn> a, b;
    std::string oracle, staging, type;
  } cases[] = {
      {"NUMBER(9,0) and NUMBER(12,2)", typed("NUMBER", "NUMBER(9,0)", db::ValueKind::Number),
       typed("NUMBER", "NUMBER(12,2)", db::ValueKind::Number), R"(COALESCE(CAST(a."K" AS NUMBER(12,2)), b."K") AS c1)",
       "COALESCE(a.K, b.K) AS c1", "NUMBER(12,2)"},
      {"NUMBER(9,0) and VARCHAR2(12 CHAR)", typed("NUMBER", "NUMBER(9,0)", db::ValueKind::Number),
       typed("VARCHAR2", "VARCHAR2(12 CHAR)", db::ValueKind::Text),
       "COALESCE(CAST(" + numberText + R"( AS VARCHAR2(12 CHAR)), b."K") AS c1)",
       "COALESCE(CAST(a.K AS TEXT), b.K) AS c1", "VARCHAR2(12 CHAR)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const BoundJoin join = BindTables({.a = {"A", {"K"}}, .b = {"B", {"K"}}, .kind = JoinKind::Full,
                                       .options = {.mergeKeys = true}, .values = db::ValueMode::Typed},
                                      c.a, c.b, Dialect::Oracle, Dialect::Oracle, oracle::TableUse::InServerRun);
    EXPECT_TRUE(DistinctJoinOf(join).starts_with("SELECT DISTINCT " + c.oracle + " FROM ")) << DistinctJoinOf(join);
    EXPECT_TRUE(plan::DistinctJoin(join.plan, staging::StagingLeaves(db::ValueMode::Typed))
                    .starts_with("SELECT DISTINCT " + c.staging + " FROM "));
    EXPECT_EQ(ResultTypes(join).at(0).type, c.type);
  }
}

}  // namespace
}  // namespace varnolt::join
