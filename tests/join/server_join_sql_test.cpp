#include <gtest/gtest.h>

#include "join/join_preview.h"
#include "join/server_join_sql.h"
#include "oracle/server_text_form.h"

// The statements the server runs for the in-server join and the preview, as Oracle gets
// them: each column's text made by format models of its type, and duplicates removed
// and groups formed over the columns themselves, never over wide texts.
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

ServerJoinTables WideTables(Dialect dialect) {
  return {.dialect = dialect,
          .a = {"A", {"K"}},
          .b = {"B", {"k"}, "HR"},
          .columnsA = {{"K", "NUMBER"}, {"W", "VARCHAR2"}},
          .columnsB = {{"k", "DATE"}, {"w", "VARCHAR2"}},
          .kind = JoinKind::Left};
}

TEST(ServerDistinctJoin, OnOracleRemovesDuplicatesOverTheColumnsAndMakesTextOutside) {
  EXPECT_EQ(ServerDistinctJoin(WideTables(Dialect::Oracle)),
            R"(SELECT NULLIF(REGEXP_REPLACE(TO_CHAR(d."c1", 'TM9'), '^(-?)[.]', '\10.'), '') AS c1, )"
            R"(NULLIF(CAST(d."c2" AS VARCHAR(4000)), '') AS c2, )"
            R"(NULLIF(LTRIM(TO_CHAR(d."c3", 'SYYYY-MM-DD HH24:MI:SS')), '') AS c3, )"
            R"(NULLIF(CAST(d."c4" AS VARCHAR(4000)), '') AS c4 )"
            R"(FROM (SELECT DISTINCT a."K" AS "c1", a."W" AS "c2", b."k" AS "c3", b."w" AS "c4" )"
            R"(FROM "A" a LEFT OUTER JOIN "HR"."B" b ON )"
            R"(NULLIF(REGEXP_REPLACE(TO_CHAR(a."K", 'TM9'), '^(-?)[.]', '\10.'), '') = )"
            R"(NULLIF(LTRIM(TO_CHAR(b."k", 'SYYYY-MM-DD HH24:MI:SS')), '')) d)");
  // The stand-in keeps one DISTINCT over the texts.
  EXPECT_EQ(ServerDistinctJoin(WideTables(Dialect::StandIn)),
            R"(SELECT DISTINCT NULLIF(CAST(a."K" AS VARCHAR(4000)), '') AS c1, )"
            R"(NULLIF(CAST(a."W" AS VARCHAR(4000)), '') AS c2, NULLIF(CAST(b."k" AS VARCHAR(4000)), '') AS c3, )"
            R"(NULLIF(CAST(b."w" AS VARCHAR(4000)), '') AS c4 FROM "A" a LEFT OUTER JOIN "HR"."B" b ON )"
            R"(NULLIF(CAST(a."K" AS VARCHAR(4000)), '') = NULLIF(CAST(b."k" AS VARCHAR(4000)), ''))");
}

// Every DISTINCT and GROUP BY of Oracle's statements lists plain columns: no text form,
// no CAST, no function stands in a sort key.
TEST(ServerDistinctJoin, OracleSortsNoTextForms) {
  const std::string statements[] = {ServerDistinctJoin(WideTables(Dialect::Oracle)),
                                    BuildJoinPreviewQuery(WideTables(Dialect::Oracle))};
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
  EXPECT_NE(BuildJoinPreviewQuery(WideTables(Dialect::Oracle))
                .find(R"(SELECT NULLIF(REGEXP_REPLACE(TO_CHAR(g."kv1", 'TM9'), '^(-?)[.]', '\10.'), '') AS kv1, g.n )"
                      R"(FROM (SELECT a."K" AS "kv1", COUNT(*) AS n FROM "A" a GROUP BY a."K") g)"),
            std::string::npos);
}

}  // namespace
}  // namespace varnolt::join
