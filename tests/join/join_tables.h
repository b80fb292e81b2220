#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "db/odbc_connection.h"
#include "join/join_request.h"
#include "oracle/identifier.h"
#include "support/server_tables.h"
#include "support/standin.h"

// For join tests: the result a join must produce, computed by the server itself.
namespace varnolt::test {

// The server's own SELECT DISTINCT * FROM a FULL OUTER JOIN b ON a.x = b.y, as a result
// table holds it: every value as text, the empty text as null (the result table keeps
// none), each distinct row once, sorted.
inline Rows ServerOwnJoin(db::OdbcConnection& server, const std::string& a, const std::string& x,
                          const std::string& b, const std::string& y) {
  const std::string qa = oracle::QuoteOracleName(a), qb = oracle::QuoteOracleName(b);
  const std::string left = a == b ? "l" : qa, right = a == b ? "r" : qb;
  auto rows = server.query("SELECT DISTINCT * FROM " + qa + (a == b ? " AS l" : "") + " FULL OUTER JOIN " + qb +
                           (a == b ? " AS r" : "") + " ON " + left + "." + oracle::QuoteOracleName(x) + " = " +
                           right + "." + oracle::QuoteOracleName(y));
  Rows result = SortedRows(*rows);
  for (auto& row : result) {
    for (auto& value : row) {
      if (value && value->empty()) value.reset();
    }
  }
  std::sort(result.begin(), result.end());
  result.erase(std::unique(result.begin(), result.end()), result.end());
  return result;
}

// The words of the kind's join as the server writes them.
inline const char* ServerJoinWords(join::JoinKind kind) {
  switch (kind) {
    case join::JoinKind::Left: return " LEFT OUTER JOIN ";
    case join::JoinKind::Right: return " RIGHT OUTER JOIN ";
    case join::JoinKind::Inner: return " INNER JOIN ";
    case join::JoinKind::Full:
    case join::JoinKind::AOnly:
    case join::JoinKind::BOnly: break;
  }
  return " FULL OUTER JOIN ";
}

// The side's table as a statement names it.
inline std::string Quoted(const join::JoinSide& side) {
  return (side.owner.empty() ? "" : oracle::QuoteOracleName(side.owner) + ".") + oracle::QuoteOracleName(side.table);
}

// a."K1" = b."K1" AND …, compared as text, with the empty text taken as null, as Oracle
// takes it.
inline std::string OnKeys(const join::JoinSide& a, const join::JoinSide& b) {
  std::string on;
  for (std::size_t i = 0; i < a.fields.size(); ++i)
    on += (i > 0 ? " AND " : "") + std::string("NULLIF(CAST(a.") + oracle::QuoteOracleName(a.fields[i]) +
          " AS text), '') = NULLIF(CAST(b." + oracle::QuoteOracleName(b.fields[i]) + " AS text), '')";
  return on;
}

// The server's own SELECT DISTINCT * FROM A a <KIND> JOIN B b ON a.k1 = b.k1 AND …, as a
// result table holds it (see ServerOwnJoin).
// The rows of a query as a result table holds them: the empty text null, each distinct
// row once, sorted.
inline Rows ResultTableRows(db::Recordset& rows) {
  Rows result = test::SortedRows(rows);
  for (auto& row : result)
    for (auto& value : row)
      if (value && value->empty()) value.reset();
  std::sort(result.begin(), result.end());
  result.erase(std::unique(result.begin(), result.end()), result.end());
  return result;
}

inline Rows ServerOwnKindJoin(db::OdbcConnection& server, const join::JoinSide& a, const join::JoinSide& b,
                              join::JoinKind kind) {
  auto rows = server.query("SELECT DISTINCT * FROM " + Quoted(a) + " a" + ServerJoinWords(kind) + Quoted(b) +
                           " b ON " + OnKeys(a, b));
  return ResultTableRows(*rows);
}

// Two tables that between them hold every kind of row and value a join must carry:
// matches, one-to-many, unmatched rows on both sides, null keys, whole-row duplicates,
// and values that look like separators, nulls, booleans, quotes, blanks or empty text.
// Joined on DEPTNO they give the columns DEPTNO, Id, NAME, NOTE, DEPTNO, ID, LOC.
inline Rows DeptRows() {
  return {
      {"10", "a1", "O'Brien", "NULL"},
      {"10", "a1", "O'Brien", "NULL"},
      {"20", "a2", "|mysepz123|", "True"},
      {"30", "a3", "x|mysepz123|y", "False"},
      {std::nullopt, "a4", "   ", ""},
      {std::nullopt, "a4", "   ", ""},
      {"40", "a5", "it's \"q\" `b` [c]", std::nullopt},
      {"50", "a6", "Grüße 日本", "line\nbreak"},
  };
}

inline Rows LocationRows() {
  return {
      {"10", "b1", "NEW YORK"},      {"20", "b2", "DALLAS"}, {"20", "b3", "True"},
      {"20", "b4", "false"},         {"60", "b5", "NULL"},   {std::nullopt, "b6", ""},
      {std::nullopt, "b6", ""},      {"40", "b7", "'"},      {"70", "b8", " "},
  };
}

inline void CreateDeptAndLocation(db::OdbcConnection& server, const std::string& dept, const std::string& location) {
  CreateServerTable(server, dept, R"("DEPTNO" integer, "Id" varchar(20), "NAME" varchar(3000), "NOTE" text)",
                    DeptRows());
  CreateServerTable(server, location, R"("DEPTNO" integer, "ID" varchar(20), "LOC" varchar(3000))", LocationRows());
}

// Values a join must carry whole: quotes, separators, texts that look like nulls,
// booleans or SQL, blanks, line ends, letters beyond ASCII, and values of the result's
// full width (2,000 characters, some of them wider than one byte).
inline std::vector<db::Value> AwkwardValues() {
  const auto repeated = [](const char* piece) {
    std::string text;
    for (int i = 0; i < 2000; ++i) text += piece;
    return text;
  };
  return {"'", "\"", "`", "O'Brien \"q\" `b`", "|mysepz123|", "a|mysepz123|b|mysepz123|", "NULL", "null", "'NULL'",
          "True", "False", "'True'", "", std::nullopt, "   ", " lead", "trail ", "\n", "line\nbreak\r\n", "\t",
          "tab\tbed", "Grüße 日本 ÄÖÜ", "😀🎉 emoji", "?", "{fn now()}", "--", "/*", "\\", std::string(1999, 'x'),
          std::string(2000, 'y'), repeated("ü"), repeated("😀")};
}

// Two tables of key and value that carry the values matched and unmatched on both sides.
inline void AwkwardValueRows(const std::vector<db::Value>& values, Rows& rowsA, Rows& rowsB) {
  for (std::size_t i = 0; i < values.size(); ++i) {
    const std::string key = std::to_string(i);
    rowsA.push_back({key, values[i]});
    if (i % 2 == 0) rowsB.push_back({key, values[values.size() - 1 - i]});  // matched
    if (i % 3 == 0) rowsB.push_back({"b" + key, values[i]});                // unmatched
  }
}

}  // namespace varnolt::test
