/*
 * Round-trip tests for the join command line: each case builds a JoinCommandLine, CommandArguments
 * writes it as arguments, ParseCommandLine reads them as the join command would, and ReadBack
 * rebuilds a JoinCommandLine from the parsed options to compare with the original. Further tests
 * check that the cases together write every flag of the join option table, that values left at
 * their defaults are not written, and that an empty result is written last and refused when
 * parsed.
 */
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "cli/options.h"
#include "core/shell_words.h"
#include "join/join_command_line.h"
#include "join/option_table.h"

namespace varnolt::join {

// GoogleTest finds this overload by argument-dependent lookup and prints a failing JoinCommandLine
// as the shell line of its arguments, so a mismatch shows as a readable command.
void PrintTo(const JoinCommandLine& command, std::ostream* out) { *out << core::ShellLine(CommandArguments(command)); }

}  // namespace varnolt::join

// The command line a front end writes for a join, read back by varnolt-join's own parser.
namespace varnolt::cli {
namespace {

using join::JoinCommandLine;
using join::JoinKind;

// EMP joined with DEPT on DEPTNO into EMP_DEPT, by scott on ZEPH, changed as given.
JoinCommandLine Command(const std::function<void(JoinCommandLine&)>& change) {
  // The login's third member stays empty here and in ReadBack, so the comparison does not depend
  // on it.
  JoinCommandLine command;
  command.login = {"ZEPH", "scott", {}};
  command.definition.a = {"EMP", {"DEPTNO"}};
  command.definition.b = {"DEPT", {"DEPTNO"}};
  command.result = "EMP_DEPT";
  // Each case edits only what it tests, on top of this base.
  change(command);
  return command;
}

// The command line as varnolt-join reads it: its login, its join, its result.
JoinCommandLine ReadBack(const CommandOptions& options) {
  JoinCommandLine read;
  // A service or user not given reads back as empty text, matching a login whose parts were left
  // empty.
  read.login = {options.serviceId.value_or(""), options.user.value_or(""), {}};
  read.definition = options.definition;
  // A second login is built only when one of its parts was given, and a part not given falls back
  // to the first login's; so a second login that shares the first one's service equals the
  // original whether or not that service was written.
  if (options.serviceIdB || options.userB)
    read.definition.loginB = core::Login{options.serviceIdB.value_or(read.login.serviceId),
                                         options.userB.value_or(read.login.user), {}};
  read.suffix = options.suffix;
  read.result = options.result;
  read.overwrite = options.overwrite;
  return read;
}

struct Case {
  const char* name;
  JoinCommandLine command;
};

// Prints a case by its name, so GoogleTest reports the case rather than dumping the whole command.
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

// The cases run from the defaults to every option set at once, text holding quotes, dollar signs,
// backticks, non-ASCII letters, "=" and leading dashes, a schema owner, comparisons with and
// without settings, and second logins of another database or of another user; emplace in the
// comparison case gives a comparison with every setting at its default, which must still read back
// as present.
const Case kCases[] = {
    {"Plain", Command([](JoinCommandLine&) {})},
    {"TwoKeysLeftLooseKeysAndWhatTheResultHolds", Command([](JoinCommandLine& c) {
       c.definition.a.fields = {"DEPTNO", "Id"};
       c.definition.b.fields = {"DEPTNO", "ID"};
       c.definition.kind = JoinKind::Left;
       c.definition.options.matching = {.ignoreCase = true, .trimKeys = true, .ignoreLeadingZeros = true, .nullsMatch = true};
       c.definition.options.mergeKeys = true;
       c.definition.options.indicator = "SIDE";
       c.definition.options.columnsA = {"NAME", "NOTE"};
       c.definition.options.columnsB = {"LOC"};
       c.definition.options.expect = core::Expectation::OneToMany;
       c.definition.values = db::ValueMode::Typed;
       c.suffix = "_b";
     })},
    {"AntiJoinInTheServer", Command([](JoinCommandLine& c) {
       c.definition.kind = JoinKind::AOnly;
       c.definition.inServer = true;
       c.definition.options.indicator = "it's \"$SIDE\" ü";
       c.definition.options.expect = core::Expectation::OneToOne;
     })},
    {"NamesAndValuesOfAnyText", Command([](JoinCommandLine& c) {
       c.login = {"zeph $x", "o'neil", {}};
       // Values such as "--weird" and "-x" must come back as values, not be taken for flags, and
       // "a=b" must keep its "=".
       c.definition.a = {"odd.name \"q\"", {"--weird", "Grüße 日本", "a=b"}, "HR x"};
       c.definition.b = {"Prod\"ucts", {"-x", "`id`", "--a=b"}, "Ü.ber"};
       c.definition.kind = JoinKind::BOnly;
       c.definition.options.indicator = "--side";
       c.suffix = "--";
       c.result = "--new table";
       c.overwrite = true;
     })},
    {"TypedComparisonOfAnotherSchema", Command([](JoinCommandLine& c) {
       c.definition.b.owner = "HR";
       c.definition.values = db::ValueMode::Typed;
       // A tolerance with an empty column name sits beside ones for named columns, and text with
       // spaces and quotes goes into pairs and ignored names.
       c.definition.options.compare = core::CompareOptions{
           .allRows = true,
           .pairs = {{"AMT", "AMOUNT"}, {"Grüße", "it's"}},
           .ignored = {"NOTE", "$x y"},
           .values = {.ignoreCase = true, .trimKeys = true},
           .tolerances = {{"", "0.01"}, {"AMT", "5"}, {"a b", "1e-3"}},
           .relativeTolerance = true};
     })},
    {"ComparisonOfTheRowsThatDiffer", Command([](JoinCommandLine& c) { c.definition.options.compare.emplace(); })},
    {"Table2FromASecondDatabase", Command([](JoinCommandLine& c) {
       c.definition.kind = JoinKind::Right;
       c.definition.loginB = core::Login{"/tmp/second db", "history", {}};
       c.result = "EMP_THEN";
       c.overwrite = true;
     })},
    {"Table2OfAnotherUserOfTheSameDatabase",
     Command([](JoinCommandLine& c) { c.definition.loginB = core::Login{"ZEPH", "history", {}}; })},
};

class CommandLineTest : public ::testing::TestWithParam<Case> {};

TEST_P(CommandLineTest, ReadsBackAsTheSameJoin) {
  const JoinCommandLine& command = GetParam().command;
  const ParsedCommand parsed = ParseCommandLine(join::CommandArguments(command));
  // The parser's error is printed on failure, so a refused round trip names its reason.
  ASSERT_EQ(parsed.kind, ParsedCommand::Kind::Run) << parsed.error;
  EXPECT_EQ(ReadBack(parsed.options), command);
}

// Each instantiation is named after its case, for example
// Joins/CommandLineTest.ReadsBackAsTheSameJoin/Plain.
INSTANTIATE_TEST_SUITE_P(Joins, CommandLineTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// Each option of the option table is read back by some case above: a new one is written
// and read as the others.
TEST(CommandLine, TheCasesGiveEveryJoinOption) {
  // Each written argument starting with "--" is cut at its first "=", so "--x=v" and "--x" count
  // as one flag; with no "=" find gives npos and substr keeps the whole argument.
  std::set<std::string> given;
  for (const Case& c : kCases) {
    for (const std::string& argument : join::CommandArguments(c.command))
      if (argument.rfind("--", 0) == 0) given.insert(argument.substr(0, argument.find('=')));
  }
  // Each flag of the option table must appear among the written arguments, so a new option with no
  // case setting it fails here.
  for (const join::JoinOption& option : join::JoinOptionTable()) EXPECT_EQ(given.count(std::string(option.flag)), 1u) << option.flag;
}

// An option left as it starts is not written; the result comes last.
TEST(CommandLine, WritesOnlyWhatDiffersFromTheDefaults) {
  // The login comes first, then the table and field of each side, and the result last.
  EXPECT_EQ(join::CommandArguments(kCases[0].command),
            (std::vector<std::string>{"--sid", "ZEPH", "--user", "scott", "--table-a", "EMP", "--field-a", "DEPTNO",
                                      "--table-b", "DEPT", "--field-b", "DEPTNO", "--result", "EMP_DEPT"}));
}

// A command whose result is left to fill in ends with its empty value, and runs nothing
// until it is filled in.
TEST(CommandLine, AResultLeftToFillInEndsTheCommandAndIsRefusedEmpty) {
  const std::vector<std::string> arguments =
      join::CommandArguments(Command([](JoinCommandLine& c) { c.result.clear(); }));
  ASSERT_GE(arguments.size(), 2u);
  EXPECT_EQ(arguments[arguments.size() - 2], "--result");
  EXPECT_EQ(arguments.back(), "");
  // The empty value still reaches the check that refuses an empty result name.
  EXPECT_EQ(ParseCommandLine(arguments).error, "the result name is empty");
}

}  // namespace
}  // namespace varnolt::cli
