/*
 * Compares every join kind, on one key and on two, with the server's own join, for the staging
 * path, the in-server path and the preview. CountedBySql recomputes each preview count with a
 * query of its own, so PreviewJoin is checked count by count. RowsA and RowsB supply keys with
 * nulls, empty texts, trailing blanks, case differences and duplicates. Two further tests join a
 * table owned by another schema and a table reached through a second login.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <memory>
#include <tuple>

#include "join/in_server_join.h"
#include "join/in_server_join_into.h"
#include "join/join_preview.h"
#include "join/join_run.h"
#include "join/join_tables.h"
#include "join/preview_printer.h"
#include "join/recording_report.h"
#include "oracle/identifier.h"
#include "oracle/oracle_connection.h"

namespace varnolt::join {

using core::NoEvents;

namespace {

using test::DroppedAtEnd;
using test::Rows;
using test::OnKeys;
using test::Quoted;
using test::ServerJoinWords;
using test::ServerOwnKindJoin;
using test::UniqueName;

// (NULLIF(x."K1", '') IS NULL OR …): the row's key has a null part.
std::string NullKey(const JoinSide& side, const std::string& alias) {
  // For fields K1 and K2 and alias a this gives (NULLIF(a."K1", '') IS NULL OR NULLIF(a."K2", '')
  // IS NULL), so an empty text also counts as a null key part.
  std::string test = "(";
  for (std::size_t i = 0; i < side.fields.size(); ++i)
    test += (i > 0 ? " OR " : "") + std::string("NULLIF(") + alias + "." + oracle::QuoteOracleName(side.fields[i]) +
            ", '') IS NULL";
  return test + ")";
}

// The query must return a row whose first column is a whole number; std::stoll throws otherwise.
std::int64_t CountOf(db::OdbcConnection& server, const std::string& sql) {
  auto row = server.query(sql);
  row->next();
  return std::stoll(std::string(row->text(0)));
}

// The preview's counts, each taken by a query of its own.
JoinPreview CountedBySql(db::OdbcConnection& server, const JoinSide& a, const JoinSide& b, JoinKind kind) {
  // joined is used only by the largest-key count below.
  const std::string joined = Quoted(a) + " a" + ServerJoinWords(kind) + Quoted(b) + " b ON " + OnKeys(a, b);
  JoinPreview p;
  p.rowsA = CountOf(server, "SELECT COUNT(*) FROM " + Quoted(a) + " a");
  p.rowsB = CountOf(server, "SELECT COUNT(*) FROM " + Quoted(b) + " b");
  p.nullKeysA = CountOf(server, "SELECT COUNT(*) FROM " + Quoted(a) + " a WHERE " + NullKey(a, "a"));
  p.nullKeysB = CountOf(server, "SELECT COUNT(*) FROM " + Quoted(b) + " b WHERE " + NullKey(b, "b"));
  p.matchedRows = CountOf(server, "SELECT COUNT(*) FROM " + Quoted(a) + " a JOIN " + Quoted(b) + " b ON " + OnKeys(a, b));
  // Rows of one side with (without) a partner in the other.
  const auto partnered = [&](const JoinSide& side, const char* alias, const JoinSide& other, const char* otherAlias,
                             bool with) {
    // The subquery uses OnKeys(a, b) whichever side is the outer one. This works because the
    // aliases passed are always "a" for A and "b" for B.
    return CountOf(server, "SELECT COUNT(*) FROM " + Quoted(side) + " " + alias + " WHERE " + (with ? "" : "NOT ") +
                               "EXISTS (SELECT 1 FROM " + Quoted(other) + " " + otherAlias + " WHERE " + OnKeys(a, b) +
                               ")");
  };
  p.matchedA = partnered(a, "a", b, "b", true);
  p.matchedB = partnered(b, "b", a, "a", true);
  // onlyA and onlyB are set only for kinds that keep the unmatched rows of that side. For other
  // kinds they keep the values JoinPreview starts with.
  if (KeepsUnmatchedA(kind)) p.onlyA = partnered(a, "a", b, "b", false);
  if (KeepsUnmatchedB(kind)) p.onlyB = partnered(b, "b", a, "a", false);
  p.resultRows = static_cast<std::int64_t>(ServerOwnKindJoin(server, a, b, kind).size());
  // The join's rows grouped by key value; a row with a null key part is a group of its own.
  std::string key = "CASE WHEN a.ctid IS NOT NULL AND " + NullKey(a, "a") + " THEN 'a' || a.ctid::text" +
                    " WHEN b.ctid IS NOT NULL AND " + NullKey(b, "b") + " THEN 'b' || b.ctid::text ELSE ''";
  // The key parts are appended to the ELSE branch, and END is added in the query below. So a row
  // whose key has a null part groups by its side and ctid alone. Any other row groups by its key
  // values, taken from A or, where A is absent, from B.
  for (std::size_t i = 0; i < a.fields.size(); ++i)
    key += " || '|' || COALESCE(a." + oracle::QuoteOracleName(a.fields[i]) + ", b." +
           oracle::QuoteOracleName(b.fields[i]) + ")";
  // COALESCE gives 0 when the join has no rows.
  p.largestKeyRows = CountOf(
      server, "SELECT COALESCE(MAX(n), 0) FROM (SELECT COUNT(*) AS n FROM " + joined + " GROUP BY " + key + " END) g");
  // Key values of one side with more than one row; a key with a null part repeats nothing.
  for (const auto& [side, alias, repeated, most] :
       {std::tuple{&a, "a", &p.repeatedKeysA, &p.mostRepeatedRowsA},
        std::tuple{&b, "b", &p.repeatedKeysB, &p.mostRepeatedRowsB}}) {
    std::string keys;
    for (const std::string& field : side->fields)
      keys += (keys.empty() ? "" : ", ") + std::string(alias) + "." + oracle::QuoteOracleName(field);
    // Rows with a null or empty key part are left out before grouping, so they never count as
    // repeated keys.
    const std::string groups = "SELECT COUNT(*) AS n FROM " + Quoted(*side) + " " + alias + " WHERE NOT " +
                               NullKey(*side, alias) + " GROUP BY " + keys + " HAVING COUNT(*) > 1";
    *repeated = CountOf(server, "SELECT COUNT(*) FROM (" + groups + ") g");
    *most = CountOf(server, "SELECT COALESCE(MAX(n), 0) FROM (" + groups + ") g");
  }
  return p;
}

// Keys that stress the comparison: a null in one key field only, the empty text,
// trailing blanks, case, whole-row duplicates, many-to-many keys, and rows of one side only.
Rows RowsA() {
  const db::Value null;
  return {{"1", "x", "a1"}, {"1", "x", "a1"}, {"1", "y", "a2"}, {"1", null, "a3"}, {null, "x", "a4"},
          {"", "x", "a5"},  {"2 ", "x", "a6"}, {"3", "X", "a7"}, {"3", "x", "a8"},  {"4", "z", "a9"},
          {"5", "", "a10"}};
}

Rows RowsB() {
  const db::Value null;
  return {{"1", "x", "b1"}, {"1", "x", "b2"}, {"1", null, "b3"}, {null, "x", "b4"}, {"", "x", "b5"},
          {"2", "x", "b6"}, {"3", "x", "b7"}, {"6", "z", "b8"},  {"1", "y", "b9"},  {"1", "y", "b9"},
          {"5", "", "b10"}};
}

class JoinKindsTest : public ::testing::Test {
 protected:
  // No drop comes first here, because every table name this fixture gets is made unique.
  void create(const std::string& table, const std::string& columns, const Rows& rows) {
    drops_.push_back(std::make_unique<DroppedAtEnd>(table));
    test::CreateServerTable(server_, table, columns, rows);
  }

  // Runs the staging path into a new result table and returns its name.
  std::string stagingJoin(const JoinRequest& base) {
    const std::string result = UniqueName("KIND_STAGED");
    drops_.push_back(std::make_unique<DroppedAtEnd>(result));
    JoinRequest request = test::ReplacingRequest(base.a, base.b, result, folder_.filePath("temp.mdb").toStdString());
    request.kind = base.kind;
    request.loginB = base.loginB;
    request.resultExists = [](const std::string&) { return false; };
    test::RecordingReport report;
    NoEvents events;
    const JoinOutcome outcome = RunJoin(request, report, events);
    // If the staging join writes nothing, the test fails and prints the reported failures.
    EXPECT_TRUE(outcome.written()) << testing::PrintToString(report.failures);
    return result;
  }

  std::string inServerJoin(const JoinSide& a, const JoinSide& b, JoinKind kind) {
    const std::string result = UniqueName("KIND_SERVED");
    drops_.push_back(std::make_unique<DroppedAtEnd>(result));
    // The constant suffix "1" matches the staging path's names, as the column comparison below
    // requires.
    RunInServerJoin(server_, result, a, b, [] { return "1"; }, kind);
    return result;
  }

  db::OdbcConnection server_ = test::StandinConnection();
  QTemporaryDir folder_;
  std::vector<std::unique_ptr<DroppedAtEnd>> drops_;
};

TEST_F(JoinKindsTest, EveryKindOnOneAndTwoKeysEqualsTheServersOwnJoin) {
  const std::string tableA = UniqueName("KIND_A"), tableB = UniqueName("KIND_B");
  create(tableA, R"("K1" text, "K2" varchar(10), "V" text)", RowsA());
  create(tableB, R"("K1" varchar(10), "K2" text, "W" text)", RowsB());
  const struct {
    const char* label;
    std::vector<std::string> fields;
  } keys[] = {{"one key", {"K1"}}, {"two keys", {"K1", "K2"}}};
  // Four kinds times two key lists gives eight runs, each with its own result tables.
  for (JoinKind kind : {JoinKind::Full, JoinKind::Left, JoinKind::Right, JoinKind::Inner}) {
    for (const auto& key : keys) {
      SCOPED_TRACE(std::string(JoinKindName(kind)) + ", " + key.label);
      JoinRequest request;
      request.a = {tableA, key.fields};
      request.b = {tableB, key.fields};
      request.kind = kind;
      const Rows expected = ServerOwnKindJoin(server_, request.a, request.b, kind);

      const std::string staged = stagingJoin(request);
      EXPECT_EQ(test::ServerTableRows(server_, staged), expected);
      const std::string served = inServerJoin(request.a, request.b, kind);
      EXPECT_EQ(test::ServerTableRows(server_, served), expected);
      // Both paths name the columns alike: B's duplicates take the suffix.
      EXPECT_EQ(test::ServerTableColumns(server_, staged),
                (std::vector<std::string>{"K1", "K2", "V", "K11", "K21", "W"}));
      EXPECT_EQ(test::ServerTableColumns(server_, served), test::ServerTableColumns(server_, staged));

      const JoinPreview preview = PreviewJoin(server_, request.a, request.b, kind);
      // Each preview count must equal its own independent query.
      EXPECT_EQ(preview, CountedBySql(server_, request.a, request.b, kind));
      EXPECT_EQ(preview.resultRows, static_cast<std::int64_t>(expected.size()));
    }
  }
  // The two-key full join tells a one-field rule from the pairwise one: "1","x" matches
  // only "1","x", and neither a null nor an empty key part matches anything.
  JoinRequest full;
  full.a = {tableA, {"K1", "K2"}};
  full.b = {tableB, {"K1", "K2"}};
  // Each side has 11 rows, and 4 rows on each side have a null or empty key part. The pairs that
  // match give 7 matched rows: ("1","x") twice on each side gives 4, ("1","y") once against twice
  // gives 2, and ("3","x") gives 1. "2 " against "2" and ("3","X") against ("3","x") do not match.
  EXPECT_EQ(CountedBySql(server_, full.a, full.b, JoinKind::Full),
            (JoinPreview{11, 11, 4, 4, 7, 7, 6, 17, 4, 1, 2, 2, 2, 4, 5}));
}

TEST_F(JoinKindsTest, ATableOfAnotherSchemaJoinsAsItsCopyInOwnSchemaWould) {
  const std::string table = UniqueName("KIND_HR"), copy = UniqueName("KIND_COPY"), other = UniqueName("KIND_B");
  create(copy, R"("K1" text, "K2" text, "V" text)", RowsA());
  create(other, R"("K1" text, "K2" text, "W" text)", RowsB());
  // A table of another owner that the user may only read.
  const std::string hrTable = "\"HR\"." + oracle::QuoteOracleName(table);
  // The copy is made first, so expected rows can come from a table in the user's own schema.
  server_.execute("CREATE TABLE " + hrTable + " AS SELECT * FROM " + oracle::QuoteOracleName(copy));
  struct HrDrop {
    std::string table;
    // The destructor opens a connection of its own and swallows errors, so a failed drop cannot
    // throw from a destructor.
    ~HrDrop() {
      try {
        test::StandinConnection().execute("DROP TABLE " + table);
      } catch (...) {
        // The table is in a throwaway server.
      }
    }
  } dropHr{hrTable};
  // Ownership moves to hr after the copy, and the user is left with SELECT only.
  server_.execute("ALTER TABLE " + hrTable + " OWNER TO hr");
  server_.execute("GRANT SELECT ON " + hrTable + " TO " + test::StandinLogin().user);

  for (JoinKind kind : {JoinKind::Full, JoinKind::Left}) {
    SCOPED_TRACE(JoinKindName(kind));
    JoinRequest request;
    // The third field names the schema that owns table A.
    request.a = {table, {"K1", "K2"}, "HR"};
    request.b = {other, {"K1", "K2"}};
    request.kind = kind;
    const Rows expected = ServerOwnKindJoin(server_, {copy, {"K1", "K2"}}, request.b, kind);
    EXPECT_EQ(test::ServerTableRows(server_, stagingJoin(request)), expected);
    EXPECT_EQ(test::ServerTableRows(server_, inServerJoin(request.a, request.b, kind)), expected);
    // The preview of the other schema's table must equal the preview of its copy.
    EXPECT_EQ(PreviewJoin(server_, request.a, request.b, kind),
              PreviewJoin(server_, {copy, {"K1", "K2"}}, request.b, kind));
  }
}

TEST_F(JoinKindsTest, ATableOfASecondDatabaseJoinsAsItsCopyBesideTheOtherWould) {
  const core::Login second = test::SecondStandinLogin();
  const std::string table = UniqueName("KIND_FAR"), copy = UniqueName("KIND_COPY"), near = UniqueName("KIND_A");
  db::OdbcConnection far = oracle::OpenOracle(second);
  test::CreateServerTable(far, table, R"("K1" text, "K2" text, "W" text)", RowsB());
  // A copy of the far table beside near gives the expected rows.
  create(copy, R"("K1" text, "K2" text, "W" text)", RowsB());
  create(near, R"("K1" text, "K2" text, "V" text)", RowsA());

  JoinRequest request;
  request.a = {near, {"K1", "K2"}};
  request.b = {table, {"K1", "K2"}};
  request.kind = JoinKind::Right;
  request.loginB = second;
  const std::string result = stagingJoin(request);
  EXPECT_EQ(test::ServerTableRows(server_, result),
            ServerOwnKindJoin(server_, request.a, {copy, {"K1", "K2"}}, JoinKind::Right));
  // The result is written with login A: the second server has no table of that name.
  EXPECT_FALSE(far.query("SELECT 1 FROM user_tables WHERE table_name = ?", std::vector<db::Value>{result})->next());
  // The far table is not in drops_, so it is dropped here through far itself.
  far.execute("DROP TABLE " + oracle::QuoteOracleName(table));

  test::RecordingReport report;
  // The in-server path is expected to refuse a request with a second login by throwing
  // std::invalid_argument.
  EXPECT_THROW(RunJoinInServer(request, report), std::invalid_argument);
}

}  // namespace
}  // namespace varnolt::join
