#include <gtest/gtest.h>

#include <algorithm>

#include "core/loose_key.h"
#include "join/bound_join.h"
#include "join/listed_run.h"
#include "oracle/server_leaves.h"
#include "oracle/server_text_form.h"
#include "plan/join_statements.h"
#include "staging/staging_database.h"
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
      {Dialect::Oracle, "CLOB", R"(CAST(a."X" AS VARCHAR(4000)))"},
      {Dialect::Oracle, "JSON", R"(JSON_SERIALIZE(a."X" RETURNING VARCHAR2(4000)))"},
      {Dialect::Oracle, "VECTOR", R"(FROM_VECTOR(a."X" RETURNING VARCHAR2(4000)))"},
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
        // A key of zeros only is "0"; the key is written once.
        KeyCase{"leading zeros", {.ignoreLeadingZeros = true}, false,
                R"(REGEXP_REPLACE(NULLIF(CAST(a."K" AS VARCHAR(4000)), ''), '^0+(.)', '\1', 1, 1, 'n') = )"
                R"(REGEXP_REPLACE(NULLIF(CAST(b."k" AS VARCHAR(4000)), ''), '^0+(.)', '\1', 1, 1, 'n'))",
                R"(NULLIF(regexp_replace(NULLIF(CAST(a."K" AS VARCHAR(4000)), ''), '^0+(.)', '\1'), '') = )"
                R"(NULLIF(regexp_replace(NULLIF(CAST(b."k" AS VARCHAR(4000)), ''), '^0+(.)', '\1'), ''))",
                "NULLIF(varnolt_key(a.K, 4), '') = NULLIF(varnolt_key(b.k, 4), '')"},
        // An equality of one expression of each side, which Oracle can hash.
        KeyCase{"nulls match", {.nullsMatch = true}, false,
                R"(NVL2(NULLIF(CAST(a."K" AS VARCHAR(4000)), ''), 1, 0) = NVL2(NULLIF(CAST(b."k" AS VARCHAR(4000)), ''), 1, 0) )"
                R"(AND NVL(NULLIF(CAST(a."K" AS VARCHAR(4000)), ''), ' ') = NVL(NULLIF(CAST(b."k" AS VARCHAR(4000)), ''), ' '))",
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

// Oracle compares a CLOB, an NCLOB, JSON or a VECTOR in no DISTINCT, GROUP BY or join
// (ORA-00932), and merges one instant at two offsets of a TIMESTAMP WITH TIME ZONE: a column
// stands as it is stored only where its type is known to compare as its text does, and
// any other is carried as its text inside the inner query.
TEST(DistinctJoin, OnOracleOnlyTypesKnownToCompareStandAsTheyAreStored) {
  const std::string text = R"(NULLIF(CAST(a."C" AS VARCHAR(4000)), ''))";
  const struct {
    const char* type;
    std::string carried;  // what the inner query holds of a."C"
  } cases[] = {
      {"VARCHAR2", R"(a."C")"},
      {"NCHAR", R"(a."C")"},
      {"NUMBER", R"(a."C")"},
      {"BINARY_DOUBLE", R"(a."C")"},
      {"DATE", R"(a."C")"},
      {"TIMESTAMP(6)", R"(a."C")"},
      {"TIMESTAMP(6) WITH LOCAL TIME ZONE", R"(a."C")"},
      {"RAW", R"(a."C")"},
      {"INTERVAL DAY(2) TO SECOND(6)", R"(a."C")"},
      {"CLOB", text},
      {"NCLOB", text},
      {"JSON", R"(NULLIF(JSON_SERIALIZE(a."C" RETURNING VARCHAR2(4000)), ''))"},
      {"VECTOR", R"(NULLIF(FROM_VECTOR(a."C" RETURNING VARCHAR2(4000)), ''))"},
      {"TIMESTAMP(6) WITH TIME ZONE", text},
      {"BOOLEAN", text},  // a type the list does not know
      {"", text},         // a table the catalogue does not list
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    const bool asText = c.carried != R"(a."C")";
    const auto columnsA = test::NamedColumns({"K", "C"}, {"NUMBER", c.type});
    const auto columnsB = test::NamedColumns({"K"}, {"NUMBER"});
    const std::string distinct =
        DistinctJoinOf(test::BoundText({.a = {"A", {"K"}}, .b = {"B", {"K"}}}, columnsA, columnsB, Dialect::Oracle));
    EXPECT_NE(distinct.find(" DISTINCT " + std::string(R"(a."K" AS "c1", )") + c.carried + R"( AS "c2", )"),
              std::string::npos)
        << distinct;
    // Its text is made once, inside.
    EXPECT_EQ(distinct.find(R"(, d."c2" AS c2,)") != std::string::npos, asText) << distinct;
    // Keyed on it, its key groups are formed over the same.
    const std::string preview =
        PreviewOf(test::BoundText({.a = {"A", {"C"}}, .b = {"B", {"K"}}}, columnsA, columnsB, Dialect::Oracle));
    EXPECT_NE(preview.find(R"((SELECT )" + c.carried + R"( AS "kv1", COUNT(*) AS n FROM "A" a GROUP BY )" + c.carried +
                           ") g"),
              std::string::npos)
        << preview;
  }
}

// Whatever the kind, the options and the statement, a large object is named only inside
// the function that makes its text.
TEST(DistinctJoin, OnOracleNoLargeObjectStandsRaw) {
  const std::vector<std::string> types = {"CLOB", "NCLOB", "JSON", "VECTOR", "TIMESTAMP(6) WITH TIME ZONE"};
  const auto columns = test::NamedColumns({"K", "C1", "C2", "C3", "C4", "C5"},
                                          {"NUMBER", types[0], types[1], types[2], types[3], types[4]});
  const core::JoinOptions optionSets[] = {
      {},
      {.indicator = "SIDE"},
      {.mergeKeys = true},
      {.matching = {.ignoreCase = true, .trimKeys = true, .ignoreLeadingZeros = true, .nullsMatch = true}},
  };
  for (const std::vector<std::string>& keys : {std::vector<std::string>{"K"}, std::vector<std::string>{"C1", "C3"}}) {
    for (const JoinKind kind : {JoinKind::Full, JoinKind::Inner, JoinKind::AOnly}) {
      for (const core::JoinOptions& options : optionSets) {
        const JoinDefinition shape{.a = {"A", keys}, .b = {"B", keys}, .kind = kind, .options = options};
        const BoundJoin join = test::BoundText(shape, columns, columns, Dialect::Oracle);
        const auto leaves = oracle::ServerLeaves(Dialect::Oracle, db::ValueMode::Text);
        for (const std::string& sql :
             {plan::DistinctJoin(join.plan, *leaves), plan::PreviewCounts(join.plan, *leaves),
              plan::KeyRepeats(join.plan, *leaves, true), plan::KeyRepeats(join.plan, *leaves, false)}) {
          for (const char* column : {R"(."C1")", R"(."C2")", R"(."C3")", R"(."C4")", R"(."C5")"}) {
            for (const char* alias : {"a", "b"}) {
              const std::string named = alias + std::string(column);
              for (std::size_t at = sql.find(named); at != std::string::npos; at = sql.find(named, at + 1)) {
                const std::string before = sql.substr(0, at);
                EXPECT_TRUE(before.ends_with("CAST(") || before.ends_with("JSON_SERIALIZE(") ||
                            before.ends_with("FROM_VECTOR("))
                    << named << " stands raw in " << sql;
              }
            }
          }
        }
      }
    }
  }
}

// A plan of one key pair, K of table A and k of table B, of these types, compared as
// the condition says; both keys written.
plan::JoinPlan OnePair(const std::string& typeA, const std::string& typeB, const plan::KeyCondition& key) {
  plan::JoinPlan joined;
  joined.a = {.owner = "", .table = "A", .columns = {{"K", typeA, key.padded}}, .keys = {0}};
  joined.b = {.owner = "", .table = "B", .columns = {{"k", typeB, key.padded}}, .keys = {0}};
  joined.keys = {key};
  joined.values = key.raw ? db::ValueMode::Typed : db::ValueMode::Text;
  joined.columns = {{core::PlannedColumn::From::A, 0, "K"}, {core::PlannedColumn::From::B, 0, "k"}};
  return joined;
}

// A key pair of these types compared as `key` says, and Oracle's condition for it.
struct OraclePair {
  const char* label;
  std::string typeA, typeB;
  plan::KeyCondition key;
  std::string expected;
};

void ExpectOracleSpells(const std::vector<OraclePair>& cases) {
  for (const OraclePair& c : cases) {
    SCOPED_TRACE(c.label);
    const plan::JoinPlan joined = OnePair(c.typeA, c.typeB, c.key);
    EXPECT_EQ(plan::KeysMatch(joined, *oracle::ServerLeaves(Dialect::Oracle, joined.values)), c.expected);
  }
}

// Oracle's null-safe equality of keys x and y: both null, or valueX = valueY, each with a
// value of its type (sx, sy) in a null's place.
std::string NullSafe(const std::string& x, const std::string& y, const std::string& valueX,
                     const std::string& valueY, const std::string& sx, const std::string& sy) {
  return "NVL2(" + x + ", 1, 0) = NVL2(" + y + ", 1, 0) AND NVL(" + valueX + ", " + sx + ") = NVL(" + valueY + ", " +
         sy + ")";
}

// Beside a national key (NCHAR, NVARCHAR2, compared as stored) every literal of its loose
// text and of its null-safe equality is national: Oracle refuses to mix the character sets
// (ORA-12704). A key compared as its text is database text, CAST, and keeps plain ones.
TEST(KeysMatch, OnOracleLiteralsBesideANationalKeyAreNational) {
  const core::KeyMatching loose{.ignoreCase = true, .trimKeys = true, .ignoreLeadingZeros = true, .nullsMatch = true};
  const auto key = [&](bool raw) {
    return plan::KeyCondition{.raw = raw, .text = true, .padded = false, .loose = loose, .nullsMatch = true};
  };
  const auto looseOf = [](const std::string& k, const char* n) {
    return "UPPER(REGEXP_REPLACE(LTRIM(RTRIM(" + k + ", " + n + "' ' || " + (n[0] ? "NCHR" : "CHR") + "(9)), " + n +
           "' ' || " + (n[0] ? "NCHR" : "CHR") + "(9)), " + n + "'^0+(.)', " + n + R"('\1', 1, 1, 'n')))";
  };
  const auto nullSafe = [&](const std::string& x, const char* nx, const std::string& y, const char* ny) {
    const std::string lx = looseOf(x, nx), ly = looseOf(y, ny);
    return NullSafe(lx, ly, lx, ly, nx + std::string("' '"), ny + std::string("' '"));
  };
  const std::string textA = R"(NULLIF(CAST(a."K" AS VARCHAR(4000)), ''))",
                    textB = R"(NULLIF(CAST(b."k" AS VARCHAR(4000)), ''))";
  ExpectOracleSpells({
      {"NVARCHAR2 keys", "NVARCHAR2", "NVARCHAR2", key(true), nullSafe(R"(a."K")", "N", R"(b."k")", "N")},
      {"NCHAR with VARCHAR2", "NCHAR", "VARCHAR2", key(true), nullSafe(R"(a."K")", "N", R"(b."k")", "")},
      {"NVARCHAR2 keys of a text run", "NVARCHAR2", "NVARCHAR2", key(false), nullSafe(textA, "", textB, "")},
  });
}

// Null keys match as two equalities, each of one expression of each side, so that Oracle
// can hash-join, hash full-outer-join and hash anti-join on them: both null, or both
// values and equal, a null's place taken by a value of the key's type. Every other key
// compares as = compares it: CHAR values without their padding.
TEST(KeysMatch, OnOracleNullsMatchAsEqualitiesAHashJoinCanUse) {
  const auto typed = [](bool text, bool padded = false) {
    return plan::KeyCondition{.raw = true, .text = text, .padded = padded, .loose = {}, .nullsMatch = true};
  };
  const std::string x = R"(a."K")", y = R"(b."k")";
  const std::vector<OraclePair> cases = {
      {"numbers", "NUMBER", "FLOAT", typed(false), NullSafe(x, y, x, y, "0", "0")},
      {"floating point", "BINARY_DOUBLE", "BINARY_DOUBLE", typed(false), NullSafe(x, y, x, y, "0", "0")},
      {"a DATE and a TIMESTAMP", "DATE", "TIMESTAMP(6)", typed(false),
       NullSafe(x, y, x, y, "DATE '2000-01-01'", "DATE '2000-01-01'")},
      {"bytes", "RAW", "RAW", typed(false), NullSafe(x, y, x, y, "HEXTORAW('00')", "HEXTORAW('00')")},
      {"texts", "VARCHAR2", "VARCHAR2", typed(true), NullSafe(x, y, x, y, "' '", "' '")},
      {"national texts", "NVARCHAR2", "NVARCHAR2", typed(true), NullSafe(x, y, x, y, "N' '", "N' '")},
      // NVL would give them as VARCHAR2, padding and all.
      {"CHAR keys", "CHAR", "CHAR", typed(true, true), NullSafe(x, y, "RTRIM(" + x + ")", "RTRIM(" + y + ")", "' '", "' '")},
  };
  ExpectOracleSpells(cases);
  for (const OraclePair& c : cases) {
    SCOPED_TRACE(c.label);
    const plan::JoinPlan joined = OnePair(c.typeA, c.typeB, c.key);
    const std::string preview = plan::PreviewCounts(joined, *oracle::ServerLeaves(Dialect::Oracle, joined.values));
    EXPECT_EQ(preview.find("DECODE"), std::string::npos) << preview;
    EXPECT_NE(preview.find(" FULL OUTER JOIN kb ON NVL2(ka.kv1, 1, 0) = NVL2(kb.kv1, 1, 0) AND NVL("),
              std::string::npos)
        << preview;
  }
}

// Loose keys merge key groups, which are then formed over a fixed width per key (a hash
// of its loose text, on the stand-in as on Oracle), never over texts declared 4,000 bytes
// wide each, two of which pass the sort key's limit of about a block (ORA-01467); the
// loose text, one and the same throughout its group, names it.
TEST(KeyGroups, MergedGroupsAreFormedOverAFixedWidth) {
  const JoinDefinition shape{.a = {"A", {"K1", "K2"}},
                             .b = {"B", {"K1", "K2"}},
                             .options = {.matching = {.ignoreCase = true}}};
  const auto columns = test::NamedColumns({"K1", "K2"}, {"VARCHAR2", "VARCHAR2"});
  const auto keyGroups = [&](Dialect dialect) {
    return plan::KeyGroups(test::BoundText(shape, columns, columns, dialect).plan,
                           *oracle::ServerLeaves(dialect, db::ValueMode::Text), true);
  };
  const std::string oracleKey1 = R"(UPPER(NULLIF(CAST(g."kv1" AS VARCHAR(4000)), '')))",
                    oracleKey2 = R"(UPPER(NULLIF(CAST(g."kv2" AS VARCHAR(4000)), '')))";
  EXPECT_EQ(keyGroups(Dialect::Oracle),
            "SELECT MIN(" + oracleKey1 + ") AS kv1, MIN(" + oracleKey2 + ") AS kv2, SUM(g.n) AS n FROM (SELECT " +
                R"(a."K1" AS "kv1", a."K2" AS "kv2", COUNT(*) AS n FROM "A" a GROUP BY a."K1", a."K2") g GROUP BY )" +
                "STANDARD_HASH(" + oracleKey1 + "), STANDARD_HASH(" + oracleKey2 + ")");
  const std::string standInKey1 = R"(NULLIF(UPPER(NULLIF(CAST(a."K1" AS VARCHAR(4000)), '')), ''))",
                    standInKey2 = R"(NULLIF(UPPER(NULLIF(CAST(a."K2" AS VARCHAR(4000)), '')), ''))";
  EXPECT_EQ(keyGroups(Dialect::StandIn), "SELECT MIN(" + standInKey1 + ") AS kv1, MIN(" + standInKey2 +
                                             R"() AS kv2, COUNT(*) AS n FROM "A" a GROUP BY md5()" + standInKey1 +
                                             "), md5(" + standInKey2 + ")");
}

// The same for keys without their padding, and beside a typed key compared as stored,
// which is grouped as it is: every item an Oracle statement groups by is a column or a
// hash.
TEST(KeyGroups, OnOracleEveryGroupIsOfAColumnOrAHash) {
  const std::vector<plan::KeyCondition> keySets[] = {
      {{.raw = false, .text = true, .padded = true, .loose = {}, .nullsMatch = false},
       {.raw = false, .text = true, .padded = false, .loose = {.trimKeys = true}, .nullsMatch = false}},
      {{.raw = true, .text = false, .padded = false, .loose = {}, .nullsMatch = true},
       {.raw = true, .text = true, .padded = false, .loose = {.ignoreLeadingZeros = true}, .nullsMatch = true}},
  };
  for (const std::vector<plan::KeyCondition>& keys : keySets) {
    plan::JoinPlan joined;
    joined.a = {.owner = "", .table = "A", .columns = {{"K1", "CHAR", true}, {"K2", "VARCHAR2"}}, .keys = {0, 1}};
    joined.b = joined.a;
    joined.b.table = "B";
    joined.keys = keys;
    joined.values = keys.front().raw ? db::ValueMode::Typed : db::ValueMode::Text;
    joined.columns = {{core::PlannedColumn::From::A, 0, "K1"}};
    const std::string sql = plan::KeyGroups(joined, *oracle::ServerLeaves(Dialect::Oracle, joined.values), true);
    SCOPED_TRACE(sql);
    std::string groups = sql.substr(sql.rfind(" GROUP BY ") + 10);
    std::vector<std::string> items;
    for (std::size_t depth = 0, start = 0, at = 0; at <= groups.size(); ++at) {
      if (at == groups.size() || (groups[at] == ',' && depth == 0)) {
        items.push_back(groups.substr(start, at - start));
        start = at + 2;
      } else if (groups[at] == '(') {
        ++depth;
      } else if (groups[at] == ')') {
        --depth;
      }
    }
    ASSERT_EQ(items.size(), 2u);
    for (const std::string& item : items)
      EXPECT_TRUE(item.starts_with("STANDARD_HASH(") || item.find('(') == std::string::npos) << item;
  }
}

// The loose rules write the key once, however many apply; Oracle's rules never test a
// text against '', which is null there.
TEST(KeysMatch, TheLooseKeyIsWrittenOnce) {
  for (int flags = 1; flags < 8; ++flags) {
    const core::KeyMatching loose = core::LooseKeyMatching(flags);
    SCOPED_TRACE(flags);
    for (const Dialect dialect : {Dialect::Oracle, Dialect::StandIn}) {
      const plan::JoinPlan joined =
          OnePair("VARCHAR2", "VARCHAR2", {.raw = true, .text = true, .padded = false, .loose = loose, .nullsMatch = false});
      const std::string key = plan::SideKey(joined, *oracle::ServerLeaves(dialect, joined.values), true, 0, "a");
      std::size_t count = 0;
      for (std::size_t at = key.find(R"(a."K")"); at != std::string::npos; at = key.find(R"(a."K")", at + 1)) ++count;
      EXPECT_EQ(count, 1u) << key;
      if (dialect == Dialect::Oracle) {
        EXPECT_EQ(key.find("= ''"), std::string::npos) << key;
      }
    }
  }
}

}  // namespace
}  // namespace varnolt::join

namespace varnolt::join {
namespace {

// Tables of a key, a number in both, a text in both (named in another case in B) and a
// column of A alone: the number pair compares as values, the text pair as texts.
BoundJoin ComparedTables(Dialect dialect, bool allRows) {
  auto columnsA = test::NamedColumns({"K", "N", "T", "X"}, {"NUMBER", "NUMBER", "VARCHAR2", "VARCHAR2"});
  auto columnsB = test::NamedColumns({"K", "N", "t"}, {"NUMBER", "NUMBER", "VARCHAR2"});
  columnsA[1].typed = columnsB[1].typed = db::TypedColumn{"N", "NUMBER", db::ValueKind::Number};
  return test::BoundText({.a = {"A", {"K"}}, .b = {"B", {"K"}}, .options = {.compare = core::CompareOptions{.allRows = allRows}}},
                         columnsA, columnsB, dialect);
}

TEST(ComparisonRows, ComparesNumbersAsValuesAndTextsNullSafelyOnOracle) {
  const BoundJoin join = ComparedTables(Dialect::Oracle, false);
  ASSERT_TRUE(join.plan.comparison);
  EXPECT_EQ(join.plan.comparison->pairs,
            (std::vector<plan::ComparedPair>{{1, 1, plan::CompareAs::Number}, {2, 2, plan::CompareAs::Text}}));
  const std::string number = R"(REGEXP_REPLACE(TO_CHAR(%."N", 'TM9'), '^(-?)[.]', '\10.'))";
  const auto text = [](const char* alias, const char* column) {
    return std::string("NULLIF(NULLIF(CAST(") + alias + ".\"" + column + "\" AS VARCHAR(4000)), ''), '')";
  };
  const std::string numbersEqual = R"((a."N" = b."N" OR a."N" IS NULL AND b."N" IS NULL))";
  const std::string textsEqual = "(" + text("a", "T") + " = " + text("b", "t") + " OR " + text("a", "T") +
                                 " IS NULL AND " + text("b", "t") + " IS NULL)";
  const auto made = [&](const char* alias) {
    std::string form = number;
    form.replace(form.find('%'), 1, alias);
    return "NULLIF(" + form + ", '')";
  };
  const std::string oneSide = R"(a."VARNOLT_ROW" IS NULL OR b."VARNOLT_ROW" IS NULL)";
  EXPECT_EQ(plan::ComparisonRows(join.plan, *oracle::ServerLeaves(Dialect::Oracle, db::ValueMode::Text)),
            "SELECT d.c1, d.c2, d.c3, d.c4, d.c5, d.c6, d.c7, d.c8 FROM (SELECT COALESCE(" +
                std::string(R"(REGEXP_REPLACE(TO_CHAR(a."K", 'TM9'), '^(-?)[.]', '\10.'))").insert(0, "NULLIF(") +
                ", ''), " + made("b").replace(made("b").find("\"N\""), 3, "\"K\"") + ") AS c1, CASE WHEN " +
                R"(a."VARNOLT_ROW" IS NULL THEN 'b_only' WHEN b."VARNOLT_ROW" IS NULL THEN 'a_only' WHEN )" +
                numbersEqual + " AND " + textsEqual + " THEN 'equal' ELSE 'changed' END AS c2, " + made("a") +
                " AS c3, " + made("b") + " AS c4, CASE WHEN " + oneSide + " THEN NULL WHEN " + numbersEqual +
                " THEN 'N' ELSE 'Y' END AS c5, " + R"(NULLIF(CAST(a."T" AS VARCHAR(4000)), ''))" + " AS c6, " +
                R"(NULLIF(CAST(b."t" AS VARCHAR(4000)), ''))" + " AS c7, CASE WHEN " + oneSide + " THEN NULL WHEN " +
                textsEqual + " THEN 'N' ELSE 'Y' END AS c8 FROM " +
                R"((SELECT t.*, 1 AS "VARNOLT_ROW" FROM "A" t) a FULL OUTER JOIN (SELECT t.*, 1 AS "VARNOLT_ROW" FROM "B" t) b ON )" +
                R"(NULLIF(REGEXP_REPLACE(TO_CHAR(a."K", 'TM9'), '^(-?)[.]', '\10.'), '') = )" +
                R"(NULLIF(REGEXP_REPLACE(TO_CHAR(b."K", 'TM9'), '^(-?)[.]', '\10.'), '')) d WHERE d.c2 <> 'equal')");
}

// Two CHAR columns compare without their padding, as Oracle's = compares them, on every
// path: Oracle's text of a CHAR value keeps its blanks. A CHAR column against a VARCHAR2
// one compares as stored, as = compares them.
TEST(ComparisonRows, TwoPaddedTextsCompareWithoutTheirPadding) {
  auto columnsA = test::NamedColumns({"K", "C", "V"}, {"NUMBER", "CHAR", "CHAR"});
  auto columnsB = test::NamedColumns({"K", "C", "V"}, {"NUMBER", "CHAR", "VARCHAR2"});
  columnsA[1].padded = columnsB[1].padded = columnsA[2].padded = true;
  const BoundJoin join = test::BoundText(
      {.a = {"A", {"K"}}, .b = {"B", {"K"}}, .options = {.compare = core::CompareOptions{}}}, columnsA, columnsB,
      Dialect::Oracle);
  const std::string oracle = plan::ComparisonRows(join.plan, *oracle::ServerLeaves(Dialect::Oracle, db::ValueMode::Typed));
  EXPECT_NE(oracle.find(R"(NULLIF(RTRIM(NULLIF(CAST(a."C" AS VARCHAR(4000)), '')), '') = NULLIF(RTRIM(NULLIF(CAST(b."C" AS VARCHAR(4000)), '')), ''))"),
            std::string::npos) << oracle;
  EXPECT_NE(oracle.find(R"(NULLIF(CAST(a."V" AS VARCHAR(4000)), ''), '') = NULLIF(NULLIF(CAST(b."V" AS VARCHAR(4000)), ''), ''))"),
            std::string::npos) << oracle;
  const std::string staged = plan::ComparisonRows(join.plan, staging::StagingLeaves(db::ValueMode::Text));
  EXPECT_NE(staged.find("NULLIF(RTRIM(a.C, ' '), '') = NULLIF(RTRIM(b.C, ' '), '')"), std::string::npos) << staged;
}

// Staging compares numbers and moments by the one form of their kind; every row is kept
// when all are asked for.
TEST(ComparisonRows, StagingComparesNumbersByTheirOneForm) {
  const BoundJoin join = ComparedTables(Dialect::StandIn, true);
  const std::string rows = plan::ComparisonRows(join.plan, staging::StagingLeaves(db::ValueMode::Text));
  EXPECT_NE(rows.find("varnolt_value(a.N, 0) = varnolt_value(b.N, 0)"), std::string::npos) << rows;
  EXPECT_NE(rows.find("NULLIF(a.T, '') = NULLIF(b.t, '')"), std::string::npos) << rows;
  EXPECT_EQ(rows.find("'equal' ELSE 'changed' END AS c2"), rows.find("'equal'")) << rows;
  EXPECT_EQ(rows.find("WHERE"), std::string::npos) << rows;
}

// On the staging path a comparison on loose keys finds each row's partner as the join
// does, through an index on the loose key of the table it looks partners up in: without
// one, every row of A reads every row of B.
TEST(ComparisonRows, StagingLooksLooseKeysUpThroughAnIndexAsTheJoinDoes) {
  const auto columns = test::NamedColumns({"K", "N"}, {"VARCHAR2", "NUMBER"});
  for (const bool compare : {false, true}) {
    SCOPED_TRACE(compare ? "comparison" : "join");
    JoinRequest request;
    request.a = {"A", {"K"}};
    request.b = {"B", {"K"}};
    request.options.matching.ignoreCase = true;
    if (compare) request.options.compare = core::CompareOptions{};
    request.resultName = [] { return std::string("R"); };
    request.suffix = [] { return std::string("1"); };
    const db::StatementList list =
        ListedStatements(request, test::BoundText(request, columns, columns), DefinitionUse::Run);
    const std::string index = "CREATE INDEX IF NOT EXISTS `Table2(NULLIF(" + std::string(staging::kLooseKeyFunction) + "(K, ";
    EXPECT_TRUE(std::any_of(list.statements().begin(), list.statements().end(), [&](const db::ListedStatement& listed) {
      return listed.place == db::StatementPlace::Staging && listed.text.starts_with(index);
    })) << db::ListingText(list);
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
