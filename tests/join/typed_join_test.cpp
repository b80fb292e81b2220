#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <memory>

#include "join/in_server_join.h"
#include "join/join_run.h"
#include "join/join_tables.h"
#include "join/recording_report.h"
#include "oracle/identifier.h"
#include "oracle/oracle_connection.h"
#include "staging/recorded_types.h"
#include "staging/staging_database.h"

namespace varnolt::join {
namespace {

using core::NoEvents;

using test::DroppedAtEnd;
using test::UniqueName;

std::string Q(const std::string& name) { return oracle::QuoteOracleName(name); }

// Every kind of value a typed result carries: integers, decimals with their scale, numbers
// beyond 64 bits, floating point (with the values text rounds: 0.1, extremes, NaN), dates,
// timestamps with fractions, fixed and variable text beyond ASCII, a 5,000-character text,
// bytes with a zero among them, the empty text, nulls; keys that match, repeat, stand
// alone on either side or are null.
constexpr const char* kColumnsA =
    R"("ID" integer, "AMOUNT" numeric(12,3), "BIG" numeric, "F" double precision, "R" real, "D" date,)"
    R"( "TS" timestamp(6), "C" char(4), "V" varchar(10), "T" text, "B" bytea)";
constexpr const char* kRowsA =
    "(1, 12.5, 123456789012345678901234567890.123456789, 0.1, 0.1, '2024-02-29', '2024-01-02 03:04:05.123',"
    " 'ab', 'äöü€日本', repeat('é', 5000), '\\x00ff10'),"
    " (1, 12.5, 123456789012345678901234567890.123456789, 0.1, 0.1, '2024-02-29', '2024-01-02 03:04:05.123',"
    " 'ab', 'äöü€日本', repeat('é', 5000), '\\x00ff10'),"
    " (2, -0.001, -1e40, 1.7976931348623157e308, -3.4e38, '0001-01-01', '1999-12-31 23:59:59.000001', 'x', '', '',"
    " ''),"
    " (4, 0, 0.000000000000000000000000000001, 'NaN', 'Infinity', '9999-12-31', '2000-01-01 00:00:00', '', 'y',"
    " 'z', '\\x'),"
    " (-2147483648, 99999999.999, 18446744073709551616, 0.30000000000000004, 1e-45, NULL, NULL, NULL, NULL, NULL, NULL),"
    " (NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL)";
constexpr const char* kColumnsB = R"("ID" bigint, "PRICE" numeric(6,1), "WHEN" timestamp(3), "NOTE" varchar(20))";
constexpr const char* kRowsB =
    "(1, 10.5, '2024-01-02 03:04:05.123', 'one'), (1, 10.5, '2024-01-02 03:04:05.123', 'one'),"
    " (1, 20.0, NULL, 'one again'), (3, NULL, '2000-01-01 00:00:00', 'three'), (NULL, 0.5, NULL, NULL),"
    " (-2147483648, -99999.9, NULL, 'small')";

class TypedJoinTest : public ::testing::Test {
 protected:
  void SetUp() override {
    create(tableA_, kColumnsA, kRowsA);
    create(tableB_, kColumnsB, kRowsB);
  }

  void create(const std::string& table, const std::string& columns, const std::string& rows) {
    drops_.push_back(std::make_unique<DroppedAtEnd>(table));
    server_.execute("CREATE TABLE " + Q(table) + " (" + columns + ")");
    server_.execute("INSERT INTO " + Q(table) + " VALUES " + rows);
  }

  JoinRequest request(const JoinSide& a, const JoinSide& b, const std::string& result) {
    drops_.push_back(std::make_unique<DroppedAtEnd>(result));
    JoinRequest request = test::ReplacingRequest(a, b, result, folder_.filePath("temp.mdb").toStdString());
    request.values = db::ValueMode::Typed;
    request.resultExists = [](const std::string&) { return false; };
    return request;
  }

  JoinOutcome stagingJoin(const JoinRequest& request, test::RecordingReport& report) {
    NoEvents events;
    return RunJoin(request, report, events);
  }

  // The column types of a table as the server spells them, in column order.
  std::vector<std::string> typesOf(const std::string& table) {
    auto rows = server_.query(
        "SELECT format_type(atttypid, atttypmod) FROM pg_attribute WHERE attrelid = '" + Q(table) +
        "'::regclass AND attnum > 0 AND NOT attisdropped ORDER BY attnum");
    std::vector<std::string> types;
    while (rows->next()) types.emplace_back(rows->text(0));
    return types;
  }

  long long count(const std::string& sql) {
    auto row = server_.query(sql);
    row->next();
    return std::stoll(std::string(row->text(0)));
  }

  // The result holds, typed, exactly the rows of the server's own SELECT DISTINCT of the
  // join: no row of either is missing from the other, and as many of each.
  void expectServersOwnJoin(const std::string& result, const std::string& ownJoin) {
    const std::string own = "(SELECT DISTINCT * FROM " + ownJoin + ") own";
    EXPECT_EQ(count("SELECT COUNT(*) FROM " + Q(result)), count("SELECT COUNT(*) FROM " + own));
    EXPECT_EQ(count("SELECT COUNT(*) FROM (SELECT * FROM " + Q(result) + " EXCEPT ALL SELECT * FROM " + own + ") d"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM (SELECT * FROM " + own + " EXCEPT ALL SELECT * FROM " + Q(result) + ") d"), 0);
  }

  std::vector<std::string> sourceTypes() {
    std::vector<std::string> types = typesOf(tableA_);
    const std::vector<std::string> typesB = typesOf(tableB_);
    types.insert(types.end(), typesB.begin(), typesB.end());
    return types;
  }

  db::OdbcConnection server_ = test::StandinConnection();
  QTemporaryDir folder_;
  std::vector<std::unique_ptr<DroppedAtEnd>> drops_;
  const std::string tableA_ = UniqueName("TYPED_A");
  const std::string tableB_ = UniqueName("TYPED_B");
};

TEST_F(TypedJoinTest, BothPathsGiveTheSourcesTypesAndTheServersOwnJoinTyped) {
  const struct {
    const char* label;
    std::vector<std::string> fieldsA, fieldsB;
    JoinKind kind;
    // The server's own join of the two tables, compared as their types compare.
    std::string on;
  } cases[] = {
      {"integer key with bigint key", {"ID"}, {"ID"}, JoinKind::Full, R"(a."ID" = b."ID")"},
      // 12.500 and 10.5 are numbers of two scales; equal numbers match whatever the scale.
      {"decimal keys of two scales", {"AMOUNT"}, {"PRICE"}, JoinKind::Full, R"(a."AMOUNT" = b."PRICE")"},
      {"timestamp keys of two precisions", {"TS"}, {"WHEN"}, JoinKind::Left, R"(a."TS" = b."WHEN")"},
      {"two keys", {"ID", "TS"}, {"ID", "WHEN"}, JoinKind::Inner, R"(a."ID" = b."ID" AND a."TS" = b."WHEN")"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string ownJoin = Q(tableA_) + " a" + test::ServerJoinWords(c.kind) + Q(tableB_) + " b ON " + c.on;
    const std::string staged = UniqueName("TYPED_STAGED");
    JoinRequest stagedRequest = request({tableA_, c.fieldsA}, {tableB_, c.fieldsB}, staged);
    stagedRequest.kind = c.kind;
    test::RecordingReport report;
    const JoinOutcome outcome = stagingJoin(stagedRequest, report);
    ASSERT_TRUE(outcome.written()) << testing::PrintToString(report.failures);
    EXPECT_EQ(outcome.rowsRejected, 0u);
    EXPECT_EQ(typesOf(staged), sourceTypes());
    expectServersOwnJoin(staged, ownJoin);

    const std::string served = UniqueName("TYPED_SERVED");
    JoinRequest servedRequest = request({tableA_, c.fieldsA}, {tableB_, c.fieldsB}, served);
    servedRequest.kind = c.kind;
    test::RecordingReport servedReport;
    ASSERT_TRUE(RunJoinInServer(servedRequest, servedReport).written()) << testing::PrintToString(servedReport.failures);
    EXPECT_EQ(typesOf(served), sourceTypes());
    expectServersOwnJoin(served, ownJoin);
  }
}

TEST_F(TypedJoinTest, ALongTextAndTheEmptyTextArriveAsTheyWere) {
  const std::string result = UniqueName("TYPED_TEXT");
  test::RecordingReport report;
  ASSERT_TRUE(stagingJoin(request({tableA_, {"ID"}}, {tableB_, {"ID"}}, result), report).written());
  auto rows = server_.query("SELECT length(\"T\"), \"T\" = repeat('é', 5000) FROM " + Q(result) +
                            " WHERE \"ID\" = 1 UNION ALL SELECT length(\"V\"), \"V\" = '' FROM " + Q(result) +
                            " WHERE \"ID\" = 2");
  std::vector<std::pair<std::string, std::string>> seen;
  while (rows->next()) seen.emplace_back(rows->text(0), rows->text(1));
  // The driver gives a boolean as 1.
  EXPECT_EQ(seen, (std::vector<std::pair<std::string, std::string>>{{"5000", "1"}, {"5000", "1"}, {"0", "1"}}));
}

// A number key joined with a text key compares their text forms, as a join of text does.
TEST_F(TypedJoinTest, ANumberKeyJoinedWithATextKeyComparesTextForms) {
  const std::string codes = UniqueName("TYPED_CODES");
  create(codes, R"("CODE" varchar(10), "LABEL" text)", "('1', 'one'), ('01', 'zero one'), ('4', 'four')");
  const std::string ownJoin = Q(tableA_) + " a FULL OUTER JOIN " + Q(codes) + R"( b ON CAST(a."ID" AS text) = b."CODE")";
  const std::string staged = UniqueName("TYPED_MIXED");
  test::RecordingReport report;
  ASSERT_TRUE(stagingJoin(request({tableA_, {"ID"}}, {codes, {"CODE"}}, staged), report).written())
      << testing::PrintToString(report.failures);
  expectServersOwnJoin(staged, ownJoin);
  const std::string served = UniqueName("TYPED_MIXED_SERVED");
  test::RecordingReport servedReport;
  ASSERT_TRUE(RunJoinInServer(request({tableA_, {"ID"}}, {codes, {"CODE"}}, served), servedReport).written());
  expectServersOwnJoin(served, ownJoin);
}

// Merged keys of two types lose no value of either: keys of one kind merge into the wider
// type (B's 12.75 stays 12.75 beside A's NUMERIC(9,0)), keys of two kinds merge their
// texts into a text column (B's 'abc' beside A's INTEGER), on both paths.
TEST_F(TypedJoinTest, MergedKeysOfTwoTypesKeepEveryValueOfBoth) {
  const struct {
    const char* label;
    const char* keyA;
    const char* keyB;
    const char* rowsA;
    const char* rowsB;
    // The server's own merged key and match, of a."K" and b."K".
    const char* merged;
    const char* on;
    const char* mergedType;
  } cases[] = {
      {"NUMERIC(9,0) and NUMERIC(12,2)", "numeric(9,0)", "numeric(12,2)", "(1, 'a1'), (13, 'a13'), (-7, 'a-7'), (NULL, 'a0')",
       "(1.00, 'b1'), (12.75, 'b12.75'), (1234567890.12, 'big'), (-0.01, 'small'), (NULL, 'b0')",
       R"(COALESCE(a."K", b."K"))", R"(a."K" = b."K")", "numeric(12,2)"},
      {"INTEGER and VARCHAR(10)", "integer", "varchar(10)", "(1, 'a1'), (42, 'a42'), (-2147483648, 'least'), (NULL, 'a0')",
       "('1', 'b1'), ('abc', 'letters'), ('042', 'zero first'), ('', 'empty'), (NULL, 'b0')",
       R"(COALESCE(CAST(a."K" AS text), b."K"))", R"(CAST(a."K" AS text) = b."K")", "character varying(11)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string a = UniqueName("MERGED_A"), b = UniqueName("MERGED_B");
    create(a, std::string(R"("K" )") + c.keyA + R"(, "V" text)", c.rowsA);
    create(b, std::string(R"("K" )") + c.keyB + R"(, "W" text)", c.rowsB);
    const std::string ownJoin = "(SELECT " + std::string(c.merged) + R"( AS "K", a."V", b."W" FROM )" + Q(a) +
                                " a FULL OUTER JOIN " + Q(b) + " b ON " + c.on + ") j";
    const std::vector<std::string> types{c.mergedType, "text", "text"};
    for (const bool inServer : {false, true}) {
      SCOPED_TRACE(inServer ? "in the server" : "through staging");
      const std::string result = UniqueName("MERGED_R");
      JoinRequest merging = request({a, {"K"}}, {b, {"K"}}, result);
      merging.options.mergeKeys = true;
      test::RecordingReport report;
      const JoinOutcome outcome = inServer ? RunJoinInServer(merging, report) : stagingJoin(merging, report);
      ASSERT_TRUE(outcome.written()) << testing::PrintToString(report.failures);
      EXPECT_EQ(outcome.rowsRejected, 0u);
      EXPECT_EQ(typesOf(result), types);
      expectServersOwnJoin(result, ownJoin);
    }
  }
}

// Columns the server keeps apart by case alone keep their types on both paths; staged
// under names of their own, their recorded types are recorded under those names, and keys
// among them match as the server matches them.
TEST_F(TypedJoinTest, ColumnsNamedAlikeButForCaseKeepTheirTypesOnBothPaths) {
  const std::string a = UniqueName("TYPED_CASE_A"), b = UniqueName("TYPED_CASE_B");
  create(a, R"("id" integer, "ID" varchar(10), "Id" numeric(5,1))", "(1, 'x', 1.5), (2, 'y', 2), (3, NULL, NULL)");
  create(b, R"("ID" bigint, "id" text)", "(2, 'two'), (1, 'one'), (4, 'four')");
  std::vector<std::string> types = typesOf(a);
  const std::vector<std::string> typesB = typesOf(b);
  types.insert(types.end(), typesB.begin(), typesB.end());
  const std::string ownJoin = Q(a) + " a FULL OUTER JOIN " + Q(b) + R"( b ON a."Id" = b."ID")";

  const std::string staged = UniqueName("TYPED_CASE_STAGED");
  test::RecordingReport report;
  ASSERT_TRUE(stagingJoin(request({a, {"Id"}}, {b, {"ID"}}, staged), report).written())
      << testing::PrintToString(report.failures);
  EXPECT_EQ(typesOf(staged), types);
  expectServersOwnJoin(staged, ownJoin);
  db::SqliteConnection staging = staging::OpenStaging(folder_.filePath("temp.mdb").toStdString());
  for (const char* table : {"Table1", "Table2"}) {
    std::vector<std::string> recorded;
    for (const db::TypedColumn& column : staging::RecordedColumnTypes(staging, table)) recorded.push_back(column.name);
    EXPECT_EQ(recorded, staging.query("SELECT * FROM " + std::string(table))->columnNames()) << table;
  }

  const std::string served = UniqueName("TYPED_CASE_SERVED");
  test::RecordingReport servedReport;
  ASSERT_TRUE(RunJoinInServer(request({a, {"Id"}}, {b, {"ID"}}, served), servedReport).written())
      << testing::PrintToString(servedReport.failures);
  EXPECT_EQ(typesOf(served), types);
  expectServersOwnJoin(served, ownJoin);
  EXPECT_EQ(test::ServerTableColumns(server_, served), test::ServerTableColumns(server_, staged));
}

TEST_F(TypedJoinTest, ATypeThatCannotBeKeptIsRefusedByNameBeforeAnythingIsWritten) {
  for (const char* type : {"interval", "timestamp with time zone", "json"}) {
    SCOPED_TRACE(type);
    const std::string odd = UniqueName("TYPED_ODD");
    create(odd, std::string(R"("ID" integer, "WHILE" )") + type, "(1, NULL)");
    const std::string result = UniqueName("TYPED_REFUSED");

    test::RecordingReport report;
    EXPECT_FALSE(stagingJoin(request({tableA_, {"ID"}}, {odd, {"ID"}}, result), report).written());
    ASSERT_EQ(report.failures.size(), 1u);
    EXPECT_EQ(report.failures[0].line, 124);
    EXPECT_NE(report.failures[0].text.find("The column WHILE of " + odd + " is of type"), std::string::npos)
        << report.failures[0].text;
    // Refused before table A was copied.
    EXPECT_FALSE(staging::StagingTableExists(folder_.filePath("temp.mdb").toStdString(), "Table1"));

    test::RecordingReport servedReport;
    EXPECT_FALSE(RunJoinInServer(request({tableA_, {"ID"}}, {odd, {"ID"}}, result), servedReport).written());
    ASSERT_EQ(servedReport.failures.size(), 1u);
    EXPECT_NE(servedReport.failures[0].text.find("The column WHILE"), std::string::npos);
    EXPECT_EQ(count("SELECT COUNT(*) FROM user_tables WHERE table_name = '" + result + "'"), 0);
  }
}

// Table B read with a second login keeps the types its own server gives it, and the
// result, written with login A, equals the join of a copy of B beside A.
TEST_F(TypedJoinTest, ATableOfASecondDatabaseKeepsItsTypes) {
  const std::string far = UniqueName("TYPED_FAR");
  db::OdbcConnection second = oracle::OpenOracle(test::SecondStandinLogin());
  second.execute("CREATE TABLE " + Q(far) + " (" + kColumnsB + ")");
  second.execute("INSERT INTO " + Q(far) + " VALUES " + kRowsB);
  const std::string result = UniqueName("TYPED_FROM_FAR");
  JoinRequest farRequest = request({tableA_, {"ID"}}, {far, {"ID"}}, result);
  farRequest.loginB = test::SecondStandinLogin();
  test::RecordingReport report;
  const bool written = stagingJoin(farRequest, report).written();
  second.execute("DROP TABLE " + Q(far));
  ASSERT_TRUE(written) << testing::PrintToString(report.failures);
  EXPECT_EQ(typesOf(result), sourceTypes());
  expectServersOwnJoin(result, Q(tableA_) + " a FULL OUTER JOIN " + Q(tableB_) + R"( b ON a."ID" = b."ID")");
}

// Table B of another schema keeps its own types on both paths, though a table of the
// same name in the user's schema has others: the catalogue is asked of the schema named.
TEST_F(TypedJoinTest, ATableOfAnotherSchemaKeepsItsOwnTypes) {
  const std::string name = UniqueName("TYPED_HR");
  create(name, R"("ID" text, "NOTE" text)", "('1', 'the namesake in the own schema')");
  const DroppedAtEnd dropHr(name, "HR");
  const std::string hrTable = R"("HR".)" + Q(name);
  server_.execute("CREATE TABLE " + hrTable + " AS SELECT * FROM " + Q(tableB_));
  server_.execute("ALTER TABLE " + hrTable + " OWNER TO hr");
  server_.execute("GRANT SELECT ON " + hrTable + " TO " + test::StandinLogin().user);
  const std::string ownJoin = Q(tableA_) + " a FULL OUTER JOIN " + Q(tableB_) + R"( b ON a."ID" = b."ID")";

  const std::string staged = UniqueName("TYPED_HR_STAGED");
  test::RecordingReport report;
  ASSERT_TRUE(stagingJoin(request({tableA_, {"ID"}}, {name, {"ID"}, "HR"}, staged), report).written())
      << testing::PrintToString(report.failures);
  EXPECT_EQ(typesOf(staged), sourceTypes());
  expectServersOwnJoin(staged, ownJoin);

  const std::string served = UniqueName("TYPED_HR_SERVED");
  test::RecordingReport servedReport;
  ASSERT_TRUE(RunJoinInServer(request({name, {"ID"}, "HR"}, {tableA_, {"ID"}}, served), servedReport).written())
      << testing::PrintToString(servedReport.failures);
  std::vector<std::string> types = typesOf(tableB_);
  const std::vector<std::string> typesA = typesOf(tableA_);
  types.insert(types.end(), typesA.begin(), typesA.end());
  EXPECT_EQ(typesOf(served), types);
  expectServersOwnJoin(served, Q(tableB_) + " a FULL OUTER JOIN " + Q(tableA_) + R"( b ON a."ID" = b."ID")");
}

// A typed run and a text run take turns on one staging file: each result is as its run
// asked, whatever the run before it recorded.
TEST_F(TypedJoinTest, TypedAndTextRunsShareAStagingFile) {
  const std::string typed = UniqueName("TYPED_TURN"), text = UniqueName("TEXT_TURN");
  test::RecordingReport report;
  ASSERT_TRUE(stagingJoin(request({tableA_, {"ID"}}, {tableB_, {"ID"}}, typed), report).written());
  JoinRequest asText = request({tableA_, {"ID"}}, {tableB_, {"ID"}}, text);
  asText.values = db::ValueMode::Text;
  // As text, the rows with the 5,000-character value do not fit and are rejected.
  const JoinOutcome outcome = stagingJoin(asText, report);
  ASSERT_TRUE(outcome.written()) << testing::PrintToString(report.failures);
  EXPECT_EQ(outcome.rowsRejected, 2u);
  EXPECT_EQ(typesOf(text), std::vector<std::string>(15, "character varying(2000)"));
  ASSERT_TRUE(stagingJoin(request({tableA_, {"ID"}}, {tableB_, {"ID"}}, UniqueName("TYPED_AGAIN")), report).written())
      << testing::PrintToString(report.failures);
}

// The staging table that records the types bears a name a text run may give its result:
// a later typed run takes the name back; a typed run may not give it to its result.
TEST_F(TypedJoinTest, TheRecordOfTypesTakesItsNameBackFromATextResult) {
  const std::string name = staging::kRecordedTypesTable;
  JoinRequest asText = request({tableA_, {"ID"}}, {tableB_, {"ID"}}, name);
  asText.values = db::ValueMode::Text;
  test::RecordingReport report;
  ASSERT_TRUE(stagingJoin(asText, report).written()) << testing::PrintToString(report.failures);

  const std::string typed = UniqueName("TYPED_AFTER");
  ASSERT_TRUE(stagingJoin(request({tableA_, {"ID"}}, {tableB_, {"ID"}}, typed), report).written())
      << testing::PrintToString(report.failures);
  EXPECT_EQ(typesOf(typed), sourceTypes());

  test::RecordingReport refused;
  JoinRequest typedUnderTheName = request({tableA_, {"ID"}}, {tableB_, {"ID"}}, name);
  typedUnderTheName.mayReplace = [](const std::string&) { return true; };
  EXPECT_FALSE(stagingJoin(typedUnderTheName, refused).written());
  ASSERT_EQ(refused.failures.size(), 1u);
  EXPECT_EQ(refused.failures[0].line, 252);
}

}  // namespace
}  // namespace varnolt::join
