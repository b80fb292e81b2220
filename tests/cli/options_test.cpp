/*
 * Tests ParseCommandLine on the join command's arguments: both spellings of valued options,
 * defaults left unset, values that look like options, help and version winning anywhere, and the
 * exact message of each usage error. Further tests cover the pairing of key fields, the join kind
 * and the second login, table names with owners and quotes, each entry of the join option table
 * against its own setter and its help line, a password refused on the command line, the SQL
 * dialect, preview, text forms shared with the README, and reading a password line.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "cli/options.h"
#include "join/option_table.h"
#include "cli/password_input.h"

namespace varnolt::cli {
namespace {

using Arguments = std::vector<std::string>;
using Kind = ParsedCommand::Kind;

// The four options every join needs, with the given ones after them.
Arguments JoinArguments(Arguments more = {}) {
  // These four options are what every join needs; without them the parser names the first one
  // missing, which is --table-a for an empty list.
  Arguments arguments{"--table-a", "EMP", "--field-a", "DEPTNO", "--table-b", "DEPT", "--field-b", "DEPTNO"};
  arguments.insert(arguments.end(), more.begin(), more.end());
  return arguments;
}

TEST(CommandLine, ReadsEveryOptionInBothSpellings) {
  // "--sid=ZEPH" and "--suffix=_b" use the joined spelling and the rest the separate one, so one
  // command reads both.
  const ParsedCommand parsed = ParseCommandLine(JoinArguments(
      {"--sid=ZEPH", "--user", "scott", "--result", "EMP DEPT", "--suffix=_b", "--overwrite", "--staging", "/tmp/s.mdb",
       "--password-stdin", "--quiet", "--keep-types"}));
  ASSERT_EQ(parsed.kind, Kind::Run) << parsed.error;
  const CommandOptions& options = parsed.options;
  EXPECT_EQ(options.serviceId, "ZEPH");
  EXPECT_EQ(options.user, "scott");
  EXPECT_EQ(options.tableA, "EMP");
  EXPECT_EQ(options.definition.a.fields, std::vector<std::string>{"DEPTNO"});
  EXPECT_EQ(options.tableB, "DEPT");
  EXPECT_EQ(options.definition.b.fields, std::vector<std::string>{"DEPTNO"});
  EXPECT_EQ(options.result, "EMP DEPT");
  EXPECT_EQ(options.suffix, "_b");
  EXPECT_TRUE(options.overwrite);
  EXPECT_EQ(options.stagingPath, "/tmp/s.mdb");
  EXPECT_TRUE(options.passwordStdin);
  EXPECT_TRUE(options.quiet);
  // --keep-types gives the Typed value mode.
  EXPECT_EQ(options.definition.values, db::ValueMode::Typed);
  EXPECT_FALSE(options.definition.inServer);
  EXPECT_FALSE(options.preview);
}

TEST(CommandLine, LeavesTheLoginAndStagingToTheirDefaults) {
  const ParsedCommand parsed = ParseCommandLine(JoinArguments({"--result", "R"}));
  ASSERT_EQ(parsed.kind, Kind::Run) << parsed.error;
  // Options not given stay nullopt rather than empty, while the suffix takes "1" and the switches
  // stay off.
  EXPECT_EQ(parsed.options.serviceId, std::nullopt);
  EXPECT_EQ(parsed.options.user, std::nullopt);
  EXPECT_EQ(parsed.options.stagingPath, std::nullopt);
  EXPECT_EQ(parsed.options.suffix, "1");
  EXPECT_FALSE(parsed.options.overwrite);
  EXPECT_FALSE(parsed.options.passwordStdin);
}

TEST(CommandLine, TakesValuesThatLookOdd) {
  // A value with "=" in it, and one that starts with a single dash.
  const ParsedCommand parsed = ParseCommandLine(JoinArguments({"--result=a=b", "--sid", "-x"}));
  ASSERT_EQ(parsed.kind, Kind::Run) << parsed.error;
  // The value is split at the first "=" only, so "--result=a=b" gives "a=b".
  EXPECT_EQ(parsed.options.result, "a=b");
  // A value starting with one dash is taken, while "--quiet" after --result is not: the cases
  // below report that --result needs a value.
  EXPECT_EQ(parsed.options.serviceId, "-x");
}

TEST(CommandLine, HelpAndVersionWinWhereverTheyStand) {
  // --bogus before --help still gives Help, so help wins over an unknown option.
  EXPECT_EQ(ParseCommandLine({"--help"}).kind, Kind::Help);
  EXPECT_EQ(ParseCommandLine({"-h"}).kind, Kind::Help);
  EXPECT_EQ(ParseCommandLine({"--bogus", "--help"}).kind, Kind::Help);
  // --version wins even over a complete join command.
  EXPECT_EQ(ParseCommandLine(JoinArguments({"--version"})).kind, Kind::Version);
  EXPECT_EQ(ParseCommandLine(JoinArguments({"-V"})).kind, Kind::Version);
}

TEST(CommandLine, NamesWhatIsWrongWithACommand) {
  // Notes on the cases: an empty --sid needs a value, while an empty --result or --suffix has its
  // own message; "-q" is unknown, not a short --quiet; "argument 11" counts from 1, the eight join
  // arguments, then "--result" and "R", making "stray" the eleventh; --preview refuses --result
  // and --overwrite; --in-server refuses --staging; and --sql-dialect needs --show-sql and a
  // lower-case value.
  const struct {
    Arguments arguments;
    std::string error;
  } cases[] = {
      {{}, "--table-a is missing"},
      {JoinArguments(), "--result is missing"},
      {JoinArguments({"--result", "R", "--colour", "red"}), "unknown option --colour"},
      {JoinArguments({"--result"}), "--result needs a value"},
      {JoinArguments({"--result", "--quiet"}), "--result needs a value"},
      {JoinArguments({"--result", ""}), "the result name is empty"},
      {JoinArguments({"--result="}), "the result name is empty"},
      {JoinArguments({"--result", "R", "--sid", ""}), "--sid needs a value"},
      {JoinArguments({"--result", "R", "--result", "S"}), "--result is given twice"},
      {JoinArguments({"--result", "R", "--quiet=yes"}), "--quiet takes no value"},
      {JoinArguments({"--result", "R", "stray"}), "argument 11 is not an option; values follow their option"},
      {JoinArguments({"--result", "R", "-q"}), "unknown option -q"},
      {JoinArguments({"--result", "R", "--suffix", ""}),
       "the suffix is empty: it is added to a column name that is taken"},
      {JoinArguments({"--result", "R", "--suffix="}), "the suffix is empty: it is added to a column name that is taken"},
      {JoinArguments({"--preview", "--result", "R"}), "--result has no use with --preview, which writes nothing"},
      {JoinArguments({"--preview", "--overwrite"}), "--overwrite has no use with --preview, which writes nothing"},
      {JoinArguments({"--result", "R", "--in-server", "--staging", "s.mdb"}),
       "--staging has no use with --in-server, which stages nothing"},
      {JoinArguments({"--result", "R", "--sql-dialect", "oracle"}), "--sql-dialect has no use without --show-sql"},
      {JoinArguments({"--result", "R", "--show-sql", "--sql-dialect", "Oracle"}),
       "--sql-dialect takes oracle or stand-in"},
  };
  for (const auto& example : cases) {
    const ParsedCommand parsed = ParseCommandLine(example.arguments);
    // The argument list is printed on failure, so the failing case can be told.
    EXPECT_EQ(parsed.kind, Kind::UsageError) << testing::PrintToString(example.arguments);
    EXPECT_EQ(parsed.error, example.error) << testing::PrintToString(example.arguments);
  }
}

TEST(CommandLine, PairsKeyFieldsInOrderAndReadsTheJoinKindAndTheSecondLogin) {
  // Key fields pair in the order given: ORDER_NO with ORDER_NO, then LINE_NO with LINE, though the
  // second --field-a comes in the joined spelling after the tables.
  const ParsedCommand parsed = ParseCommandLine(
      {"--table-a", "HR.ORDERS", "--field-a", "ORDER_NO", "--table-b", "\"odd.name\"", "--field-b", "ORDER_NO",
       "--field-a=LINE_NO", "--field-b", "LINE", "--join", "left", "--sid-b", "ARCHIVE", "--user-b=history",
       "--result", "R"});
  ASSERT_EQ(parsed.kind, Kind::Run) << parsed.error;
  EXPECT_EQ(parsed.options.definition.a.fields, (std::vector<std::string>{"ORDER_NO", "LINE_NO"}));
  EXPECT_EQ(parsed.options.definition.b.fields, (std::vector<std::string>{"ORDER_NO", "LINE"}));
  EXPECT_EQ(parsed.options.definition.kind, core::JoinKind::Left);
  EXPECT_EQ(parsed.options.serviceIdB, "ARCHIVE");
  EXPECT_EQ(parsed.options.userB, "history");
  // Without --join the kind is Full.
  EXPECT_EQ(ParseCommandLine(JoinArguments({"--result", "R"})).options.definition.kind, core::JoinKind::Full);
}

TEST(CommandLine, NamesWhatIsWrongWithKeysKindsTablesAndTheSecondLogin) {
  // The message about a second login adds this reason after the flag, with --in-server and with
  // --preview.
  const std::string secondLogin =
      ": the server reads both tables with one login there; a second login needs the staging file";
  const std::string tableName = " is not a table name: write TABLE, or OWNER.TABLE with a part that holds a dot or a "
                                "double quote in double quotes and each quote in it doubled (\"odd.name\", "
                                "OWNER.\"Prod\"\"ucts\")";
  // Field counts must match, and the message gives both counts; --join takes lower case only, so
  // "FULL" is refused; "a.b.c" has two dots, "\"odd.name" an unclosed quote, and HR.Prod"ucts a
  // bare quote in a dotted name, while Prod"ucts with no dot is taken as written in the next test.
  const struct {
    Arguments arguments;
    std::string error;
  } cases[] = {
      {JoinArguments({"--field-a", "LINE", "--result", "R"}),
       "--field-a is given 2 times and --field-b 1; key fields pair up, one of each"},
      {JoinArguments({"--join", "outer", "--result", "R"}), "--join takes full, left, right, inner, a-only or b-only"},
      {JoinArguments({"--join", "FULL", "--result", "R"}), "--join takes full, left, right, inner, a-only or b-only"},
      {JoinArguments({"--join", "left", "--join", "full", "--result", "R"}), "--join is given twice"},
      {JoinArguments({"--result", "R", "--in-server", "--sid-b", "X"}), "--sid-b has no use with --in-server" + secondLogin},
      {JoinArguments({"--preview", "--user-b", "X"}), "--user-b has no use with --preview" + secondLogin},
      {JoinArguments({"--preview", "--keep-types"}), "--keep-types has no use with --preview, which writes nothing"},
      {{"--table-a", "a.b.c", "--field-a", "K", "--table-b", "B", "--field-b", "K", "--result", "R"}, "--table-a" + tableName},
      {{"--table-a", "A", "--field-a", "K", "--table-b", "\"odd.name", "--field-b", "K", "--result", "R"},
       "--table-b" + tableName},
      {{"--table-a", "A", "--field-a", "K", "--table-b", "HR.Prod\"ucts", "--field-b", "K", "--result", "R"},
       "--table-b" + tableName},
  };
  for (const auto& example : cases) {
    const ParsedCommand parsed = ParseCommandLine(example.arguments);
    EXPECT_EQ(parsed.kind, Kind::UsageError) << testing::PrintToString(example.arguments);
    EXPECT_EQ(parsed.error, example.error) << testing::PrintToString(example.arguments);
  }
}

// A name without a dot is the table's name as written, quotes and all; one with a dot
// is OWNER.TABLE, or a quoted name that holds the dot.
TEST(CommandLine, TakesATableNameWithoutADotAsWritten) {
  // A dotted name has its double quotes taken off and a doubled quote made one, so HR."Prod""ucts"
  // gives owner HR and table Prod"ucts, while a name with no dot keeps its quotes.
  const struct {
    std::string written, owner, table;
  } cases[] = {
      {"Prod\"ucts", "", "Prod\"ucts"},
      {"\"EMP\"", "", "\"EMP\""},
      {"my table", "", "my table"},
      {"HR.\"Prod\"\"ucts\"", "HR", "Prod\"ucts"},
      {"\"odd.name\"", "", "odd.name"},
  };
  for (const auto& example : cases) {
    const ParsedCommand parsed = ParseCommandLine(
        {"--table-a", "A", "--field-a", "K", "--table-b", example.written, "--field-b", "K", "--result", "R"});
    ASSERT_EQ(parsed.kind, Kind::Run) << parsed.error;
    // Only side b varies; its single key field stays K.
    const join::JoinSide& side = parsed.options.definition.b;
    EXPECT_EQ(side.table, example.table) << example.written;
    EXPECT_EQ(side.owner, example.owner) << example.written;
    EXPECT_EQ(side.fields, std::vector<std::string>{"K"});
  }
}

class JoinOptionOnTheCommandLine : public ::testing::TestWithParam<join::JoinOption> {};

// Each join option of the table, given on the command line, sets the definition as the window
// sets it, and --help tells it in its own entry.
TEST_P(JoinOptionOnTheCommandLine, SetsTheDefinitionAsTheTableSetsIt) {
  const join::JoinOption& option = GetParam();
  const std::string flag(option.flag);
  // Each flag that takes a value gets one its setter accepts: its own form for the join kind, the
  // expectation, a column pair and a tolerance, and "SIDE" for the rest; "1" goes only to the
  // setter of a flag without a value, never onto the command line.
  const std::string value = option.valueName.empty() ? "1"
                            : flag == "--join"       ? "inner"
                            : flag == "--expect"     ? "many-to-one"
                            : flag == "--pair"       ? "A_SIDE=B_SIDE"
                            : flag == "--tolerance"  ? "0.5"
                                                     : "SIDE";
  // A comparison's option comes with the comparison, and a relative tolerance with a tolerance.
  Arguments base{"--result", "R"};
  // An option whose help says "with --compare" is refused without --compare, so the base adds it;
  // --relative-tolerance also needs a tolerance.
  if (std::string(option.help).find("with --compare") != std::string::npos) base.push_back("--compare");
  if (flag == "--relative-tolerance") base.insert(base.end(), {"--compare", "--tolerance", "1"});
  Arguments arguments = JoinArguments(base);
  arguments.push_back(flag);
  if (!option.valueName.empty()) arguments.push_back(value);
  const ParsedCommand parsed = ParseCommandLine(arguments);
  ASSERT_EQ(parsed.kind, Kind::Run) << parsed.error;
  // The expected definition parses the base alone, then applies the table's setter with the same
  // value; an empty answer means the setter took it.
  join::JoinDefinition expected = ParseCommandLine(JoinArguments(base)).options.definition;
  ASSERT_EQ(option.set(expected, value), "");
  EXPECT_EQ(parsed.options.definition, expected);
  // The option's help must begin a line of the usage text.
  EXPECT_NE(UsageText().find("\n" + std::string(option.help)), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Table, JoinOptionOnTheCommandLine,
                         ::testing::ValuesIn(join::JoinOptionTable().begin(), join::JoinOptionTable().end()),
                         [](const ::testing::TestParamInfo<join::JoinOption>& info) {
                           // Dashes are dropped from the test name, so "--relative-tolerance"
                           // becomes "relativetolerance".
                           std::string name;
                           for (const char c : info.param.flag) {
                             if (c != '-') name += c;
                           }
                           return name;
                         });

// Both spellings are refused, and the error must not repeat the password it was given.
TEST(CommandLine, NeverTakesOrRepeatsAPassword) {
  for (const Arguments& arguments : {JoinArguments({"--result", "R", "--password=tiger"}),
                                     JoinArguments({"--result", "R", "--password", "tiger"})}) {
    const ParsedCommand parsed = ParseCommandLine(arguments);
    EXPECT_EQ(parsed.kind, Kind::UsageError);
    EXPECT_EQ(parsed.error.find("tiger"), std::string::npos) << parsed.error;
  }
}

// --show-sql and the dialect it spells the server's statements in, with a run or a preview.
TEST(CommandLine, ShowsTheStatementsInTheDialectAsked) {
  const struct {
    Arguments arguments;
    // The dialect stays nullopt when --sql-dialect is not given, and it is accepted with --preview
    // as with a run in the server.
    std::optional<oracle::Dialect> dialect;
  } cases[] = {
      {JoinArguments({"--result", "R", "--show-sql"}), std::nullopt},
      {JoinArguments({"--preview", "--show-sql", "--sql-dialect", "oracle"}), oracle::Dialect::Oracle},
      {JoinArguments({"--result", "R", "--in-server", "--show-sql", "--sql-dialect=stand-in"}), oracle::Dialect::StandIn},
  };
  for (const auto& example : cases) {
    const ParsedCommand parsed = ParseCommandLine(example.arguments);
    ASSERT_EQ(parsed.kind, Kind::Run) << parsed.error;
    EXPECT_TRUE(parsed.options.showSql);
    EXPECT_EQ(parsed.options.sqlDialect, example.dialect) << testing::PrintToString(example.arguments);
  }
}

TEST(CommandLine, PreviewNeedsNoResult) {
  const ParsedCommand parsed = ParseCommandLine(JoinArguments({"--preview"}));
  ASSERT_EQ(parsed.kind, Kind::Run) << parsed.error;
  EXPECT_TRUE(parsed.options.preview);
}

// The forms values are written in, and when keys match, are each told in one text:
// --help's, which the README quotes.
TEST(CommandLine, HelpAndReadmeTellTheSameTextForms) {
  // The text-forms and keys-match texts must appear in --help and in the README inside a fenced
  // block, so a change to one must be made in the other.
  EXPECT_NE(UsageText().find(TextFormsText()), std::string::npos);
  // The README is read from the source folder named by VARNOLT_SOURCE_DIR.
  std::ifstream file(std::string(VARNOLT_SOURCE_DIR) + "/README.md");
  std::ostringstream readme;
  readme << file.rdbuf();
  EXPECT_NE(readme.str().find("```\n" + TextFormsText() + "```\n"), std::string::npos);
  EXPECT_NE(UsageText().find(KeysMatchText()), std::string::npos);
  EXPECT_NE(readme.str().find("```\n" + KeysMatchText() + "```\n"), std::string::npos);
}

// Only the first line is taken; "\r\n" loses both characters; a last line with no newline still
// counts; spaces are kept; an empty first line gives an empty password, while empty input gives
// none.
TEST(PasswordLine, IsTheFirstLineWithoutItsLineEnd) {
  const struct {
    std::string input;
    std::optional<std::string> password;
  } cases[] = {
      {"tiger\nsecond line\n", "tiger"},
      {"tiger\r\n", "tiger"},
      {"tiger", "tiger"},
      {" ti ger \n", " ti ger "},
      {"\n", ""},
      {"", std::nullopt},
  };
  for (const auto& example : cases) {
    std::istringstream input(example.input);
    EXPECT_EQ(ReadPasswordLine(input), example.password) << testing::PrintToString(example.input);
  }
}

}  // namespace
}  // namespace varnolt::cli
