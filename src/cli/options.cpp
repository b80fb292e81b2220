/*
 * Parses varnolt-join's arguments into CommandOptions and builds the --help text. kOptions is the
 * one list of options: it is searched while parsing, and its order is the order of the help
 * entries. A name listed alone belongs to the join option table, which then supplies its value
 * rule, its repeat rule, its setter and its help. ParseCommandLine answers --help and --version
 * first, then takes the arguments one at a time, then checks required options, paired key fields,
 * table names and combinations of options. The first problem found ends parsing as a one-line
 * usage error.
 */
#include "cli/options.h"

#include <algorithm>
#include <array>
#include <set>
#include <string_view>

#include "join/option_table.h"
#include "oracle/schema_table.h"

namespace varnolt::cli {
namespace {

// One option of the command line. A join option is named alone: the join option table
// says the rest. The command line's own say whether they take a value and may be given
// more than once, where it goes, and their --help entry (empty when the entry of the
// option before tells it).
struct CommandOption {
  // Compared with each argument's text before any "=", exactly: no abbreviation matches.
  std::string_view name;
  bool takesValue = false;
  bool repeatable = false;
  // Null for an entry that names a join option. Take reaches those entries only through the join
  // table, which it checks first.
  void (*set)(CommandOptions& options, const std::string& value) = nullptr;
  // An empty entry adds nothing to OptionsText, so an option paired with the one before (--user
  // after --sid) shares that one's entry.
  std::string_view help = {};
};

// Every option, in the order --help tells them.
const std::array<CommandOption, 39> kOptions{{
    {"--sid", true, false, [](CommandOptions& o, const std::string& v) { o.serviceId = v; },
     R"(  --sid SID, --user USER  the login; when left out, the login saved by the window
)"},
    {"--user", true, false, [](CommandOptions& o, const std::string& v) { o.user = v; },
     ""},
    {"--table-a", true, false, [](CommandOptions& o, const std::string& v) { o.tableA = v; },
     R"(  --table-a, --field-a    the first table and its join field, spelled as the server
                          does; a name without a dot is the table's name as written,
                          quotes and all ('Prod"ucts'); a table of another schema that
                          you may read as OWNER.TABLE, where a part that holds a dot
                          or a double quote stands in double quotes, each quote in it
                          doubled: '"odd.name"', 'OWNER."odd.name"', 'OWNER."Prod""ucts"'
)"},
    {"--field-a", true, true, [](CommandOptions& o, const std::string& v) { o.definition.a.fields.push_back(v); },
     ""},
    {"--table-b", true, false, [](CommandOptions& o, const std::string& v) { o.tableB = v; },
     R"(  --table-b, --field-b    the second table and its join field
                          Give --field-a and --field-b once more for every further key
                          field: the n-th of each pair up, rows match when every pair is
                          equal, and a row with any empty key field matches nothing.
)"},
    {"--field-b", true, true, [](CommandOptions& o, const std::string& v) { o.definition.b.fields.push_back(v); },
     ""},
    {"--join"},
    {"--indicator"},
    {"--merge-keys"},
    {"--column-a"},
    {"--column-b"},
    {"--ignore-case"},
    {"--trim-keys"},
    {"--ignore-leading-zeros"},
    {"--nulls-match"},
    {"--sid-b", true, false, [](CommandOptions& o, const std::string& v) { o.serviceIdB = v; },
     R"(  --sid-b SID, --user-b USER
                          read table B with this login, of another database or account
                          (default: the login of table A); the result is written with
                          the login of table A. Not with --in-server or --preview
)"},
    {"--user-b", true, false, [](CommandOptions& o, const std::string& v) { o.userB = v; },
     ""},
    {"--result", true, false, [](CommandOptions& o, const std::string& v) { o.result = v; },
     R"(  --result NAME           the new table
)"},
    {"--suffix", true, false, [](CommandOptions& o, const std::string& v) { o.suffix = v; },
     R"(  --suffix TEXT           added to a column name that is already taken, again until
                          the name is free (default: 1)
)"},
    {"--overwrite", false, false, [](CommandOptions& o, const std::string&) { o.overwrite = true; },
     R"(  --overwrite             replace a table named NAME; without it such a table is kept
                          and nothing is written
)"},
    {"--staging", true, false, [](CommandOptions& o, const std::string& v) { o.stagingPath = v; },
     R"(  --staging PATH          the staging file (default: temp.mdb beside the program, or in
                          ~/.local/share/Varnolt when the program's folder is not yours
                          to write, as for an installed program)
)"},
    {"--password-stdin", false, false, [](CommandOptions& o, const std::string&) { o.passwordStdin = true; },
     R"(  --password-stdin        read the password from the first line of standard input, and
                          that of table B's login from the second; otherwise the
                          password the window stored for the SID and user, otherwise it
                          is asked for on the terminal
)"},
    {"--quiet", false, false, [](CommandOptions& o, const std::string&) { o.quiet = true; },
     R"(  --quiet                 no progress on standard error
)"},
    {"--in-server"},
    {"--keep-types"},
    {"--expect"},
    {"--compare"},
    {"--all-rows"},
    {"--pair"},
    {"--ignore-column"},
    {"--values-ignore-case"},
    {"--values-trim"},
    {"--tolerance"},
    {"--relative-tolerance"},
    {"--report", true, false, [](CommandOptions& o, const std::string& v) { o.report = v; },
     R"(  --report FILE.json      with --compare: write its summary to FILE.json too
)"},
    {"--fail-on-difference", false, false, [](CommandOptions& o, const std::string&) { o.failOnDifference = true; },
     R"(  --fail-on-difference    with --compare: exit with status 5 when any row is not equal
)"},
    {"--preview", false, false, [](CommandOptions& o, const std::string&) { o.preview = true; },
     R"(  --preview               write nothing: print what the join would give, counted by the
                          server (rows of each table, null keys, matched rows, rows of
                          one side only, result rows, the most rows one key value makes,
                          then for each table the key values that repeat and the most
                          rows one of them has), following the join's kind and options
)"},
    {"--show-sql", false, false, [](CommandOptions& o, const std::string&) { o.showSql = true; },
     R"(  --show-sql              write nothing: read the tables as a run does, then print every
                          statement the run (or --preview) would send, in order, one per
                          paragraph headed by where it runs (-- server or -- staging)
                          and, where it is not sent just once, when; a name known only
                          while running (a work table's) stands as <placeholder>
)"},
    {"--sql-dialect", true, false, [](CommandOptions& o, const std::string& v) { o.sqlDialect = oracle::DialectNamed(v); },
     R"(  --sql-dialect DIALECT   with --show-sql: spell the server's statements as oracle (or
                          stand-in) receives them, whatever server the login reaches
)"},
}};

// A join option takes a value exactly when its table entry names one. A command-line option says
// so itself.
bool TakesValue(const CommandOption& option) {
  const join::JoinOption* join = join::FindJoinOption(option.name);
  return join ? !join->valueName.empty() : option.takesValue;
}

// The repeat rule comes from the join table first, the same way as TakesValue. This is how
// --column-a, for example, may be given again.
bool Repeatable(const CommandOption& option) {
  const join::JoinOption* join = join::FindJoinOption(option.name);
  return join ? join->repeatable : option.repeatable;
}

// Puts the value given (none for a flag) in its place; what is wrong with it, or nothing.
std::string Take(const CommandOption& option, CommandOptions& options, const std::string& value) {
  // A join flag is stored by passing "1", so the join table's setter handles flags and valued
  // options alike. The text it returns is the error, empty on success.
  if (const join::JoinOption* join = join::FindJoinOption(option.name))
    return join->set(options.definition, join->valueName.empty() ? "1" : value);
  // A command-line setter cannot refuse a value, so this path never reports an error.
  option.set(options, value);
  return {};
}

// Kind and options default to empty, so Help and Version carry no options.
ParsedCommand Parsed(ParsedCommand::Kind kind, CommandOptions options = {}, std::string error = {}) {
  ParsedCommand parsed;
  parsed.kind = kind;
  parsed.options = std::move(options);
  parsed.error = std::move(error);
  return parsed;
}

ParsedCommand UsageError(std::string error) { return Parsed(ParsedCommand::Kind::UsageError, {}, std::move(error)); }

// The options a mode cannot use, with the reason given for them.
std::string ConflictOf(const std::set<std::string>& given, const CommandOptions& options) {
  const auto writesNothing = [&](const char* name) {
    return options.preview && given.count(name) ? std::string(name) + " has no use with --preview, which writes nothing"
                                                : std::string();
  };
  // Options that only matter when a table is written are refused under --preview before anything
  // else.
  for (const char* name : {"--result", "--overwrite", "--suffix", "--staging"})
    if (std::string conflict = writesNothing(name); !conflict.empty()) return conflict;
  // The second login's password is read later; that one is given is enough here.
  join::JoinDefinition asked = options.definition;
  // asked is a copy, so the empty login made here to show that a second login was asked for never
  // reaches the options that are returned.
  if (options.serviceIdB || options.userB) asked.loginB.emplace();
  const std::optional<join::RefusedCombination> refused =
      join::RefusedCombinationOf(asked, options.preview ? join::DefinitionUse::Count : join::DefinitionUse::Run);
  // When both --sid-b and --user-b are given, the message names --sid-b.
  const std::string secondLogin = options.serviceIdB ? "--sid-b" : "--user-b";
  const std::string reason =
      ": the server reads both tables with one login there; a second login needs the staging file";
  // Tested before the --keep-types and --staging checks, so --preview --in-server --staging
  // reports the --in-server conflict.
  if (refused == join::RefusedCombination::InServerCount)
    return "--in-server has no use with --preview, which writes nothing";
  if (std::string conflict = writesNothing("--keep-types"); !conflict.empty()) return conflict;
  // Checked from the given names, not the value, because stagingPath stays empty whenever
  // --staging is not given.
  if (options.definition.inServer && given.count("--staging"))
    return "--staging has no use with --in-server, which stages nothing";
  if (refused == join::RefusedCombination::SecondLoginInServer)
    return secondLogin + " has no use with --in-server" + reason;
  if (refused == join::RefusedCombination::SecondLoginCount) return secondLogin + " has no use with --preview" + reason;
  if (refused == join::RefusedCombination::CompareWithKind)
    return "--compare has no use with --join: " + join::RefusalReason(*refused);
  if (refused == join::RefusedCombination::CompareMergingKeys)
    return "--compare has no use with --merge-keys: " + join::RefusalReason(*refused);
  // Each comparison option needs --compare, or --all-rows in its place. For example, --tolerance
  // with --all-rows passes this check, but --tolerance alone fails with "--tolerance needs
  // --compare".
  for (const char* name : {"--report", "--fail-on-difference", "--pair", "--ignore-column", "--values-ignore-case",
                           "--values-trim", "--tolerance", "--relative-tolerance"})
    if (given.count(name) && !given.count("--compare") && !given.count("--all-rows"))
      return std::string(name) + " needs --compare";
  if (given.count("--relative-tolerance") && !given.count("--tolerance")) return "--relative-tolerance needs --tolerance";
  // Last, so --all-rows under --preview is refused only once every other combination has passed.
  if (options.preview && given.count("--all-rows")) return "--all-rows has no use with --preview, which writes nothing";
  return {};
}

// Matches whole arguments only, so "--help=x" is not help. The caller checks this before the loop,
// which lets --help win over any other argument, even an unknown one.
bool Given(const std::vector<std::string>& arguments, const char* shortName, const char* longName) {
  return std::any_of(arguments.begin(), arguments.end(),
                     [&](const std::string& argument) { return argument == shortName || argument == longName; });
}

// Puts the written table name in the side; false when it cannot be read.
bool ReadTableName(const std::string& written, join::JoinSide& side) {
  // The same reading as SideA and SideB, so a name refused here would also be refused there.
  const std::optional<oracle::SchemaTable> table = oracle::ParseTableName(written);
  if (!table) return false;
  side.table = table->table;
  side.owner = table->owner;
  return true;
}

// The message gives the rule and two examples, never the name that was written.
std::string TableNameError(const std::string& option) {
  return option + " is not a table name: write TABLE, or OWNER.TABLE with a part that holds a dot or a double quote "
                  "in double quotes and each quote in it doubled (\"odd.name\", OWNER.\"Prod\"\"ucts\")";
}

// Each option's --help entry, in order.
std::string OptionsText() {
  std::string text;
  for (const CommandOption& option : kOptions) {
    const join::JoinOption* join = join::FindJoinOption(option.name);
    text += join ? join->help : option.help;
  }
  return text;
}

}  // namespace

// Parsing starts from default CommandOptions, so suffix is "1" and the flags are false unless
// given.
ParsedCommand ParseCommandLine(const std::vector<std::string>& arguments) {
  if (Given(arguments, "-h", "--help")) return Parsed(ParsedCommand::Kind::Help);
  if (Given(arguments, "-V", "--version")) return Parsed(ParsedCommand::Kind::Version);

  CommandOptions options;
  std::set<std::string> given;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    // A single-dash argument such as -x is unknown, because only --help and --version have short
    // forms and they were handled above. The name is cut at "=" so a value never shows in the
    // message. A lone "-" falls through to the next check.
    if (argument.size() > 1 && argument[0] == '-' && argument[1] != '-')
      return UsageError("unknown option " + argument.substr(0, argument.find('=')));
    // Values are taken together with their option, so an argument reaching here has no option
    // before it. For example, in "--table-a EMP X" the stray argument is reported as argument 3, i
    // being 2.
    if (argument.rfind("--", 0) != 0)
      return UsageError("argument " + std::to_string(i + 1) + " is not an option; values follow their option");
    const std::size_t equals = argument.find('=');
    const std::string name = argument.substr(0, equals);

    const auto option = std::find_if(kOptions.begin(), kOptions.end(),
                                     [&](const CommandOption& known) { return name == known.name; });
    if (option == kOptions.end()) return UsageError("unknown option " + name);
    // given holds each name read so far. A second --result is refused, while a second --field-a is
    // accepted.
    if (given.count(name) && !Repeatable(*option)) return UsageError(name + " is given twice");

    std::string value;
    if (!TakesValue(*option)) {
      if (equals != std::string::npos) return UsageError(name + " takes no value");
    } else if (equals != std::string::npos) {
      value = argument.substr(equals + 1);
    } else {
      // A following argument that starts with "--" is read as the next option, not as a value. A
      // value beginning with "--" must therefore be given after "=".
      if (i + 1 >= arguments.size() || arguments[i + 1].rfind("--", 0) == 0) return UsageError(name + " needs a value");
      value = arguments[++i];
    }
    // An empty value is refused whether it came from "--result=" or from an empty next argument.
    // --result and --suffix get their own wording.
    if (TakesValue(*option) && value.empty()) {
      if (name == "--result") return UsageError("the result name is empty");
      if (name == "--suffix") return UsageError("the suffix is empty: it is added to a column name that is taken");
      return UsageError(name + " needs a value");
    }
    // A name is recorded only after its value is stored, so a refused value ends parsing before it
    // counts as given.
    if (std::string wrong = Take(*option, options, value); !wrong.empty()) return UsageError(wrong);
    given.insert(name);
  }

  // Required options are checked after the loop, so they may come in any order.
  for (const char* required : {"--table-a", "--field-a", "--table-b", "--field-b"})
    if (!given.count(required)) return UsageError(std::string(required) + " is missing");
  join::JoinSide& a = options.definition.a;
  join::JoinSide& b = options.definition.b;
  // Key fields pair up by position, the n-th --field-a with the n-th --field-b. Two --field-a and
  // one --field-b give "--field-a is given 2 times and --field-b 1".
  if (a.fields.size() != b.fields.size())
    return UsageError("--field-a is given " + std::to_string(a.fields.size()) + " times and --field-b " +
                      std::to_string(b.fields.size()) + "; key fields pair up, one of each");
  // The parsed names go into the definition's sides. tableA and tableB keep the written form for
  // messages.
  if (!ReadTableName(options.tableA, a)) return UsageError(TableNameError("--table-a"));
  if (!ReadTableName(options.tableB, b)) return UsageError(TableNameError("--table-b"));
  // Only a preview may leave out --result, since it writes no table.
  if (!options.preview && !given.count("--result")) return UsageError("--result is missing");
  // A name DialectNamed does not know leaves sqlDialect empty, which is refused here.
  if (given.count("--sql-dialect") && !options.sqlDialect) return UsageError("--sql-dialect takes oracle or stand-in");
  if (given.count("--sql-dialect") && !options.showSql) return UsageError("--sql-dialect has no use without --show-sql");
  // Runs last, so it sees only commands whose required options, key fields and table names are
  // already in order.
  if (std::string conflict = ConflictOf(given, options); !conflict.empty()) return UsageError(conflict);
  return Parsed(ParsedCommand::Kind::Run, std::move(options));
}

std::string TextFormsText() {
  return R"(Text forms:
  Without --keep-types every column of the result is text of up to 2000 characters
  (VARCHAR2(2000 CHAR) on Oracle, VARCHAR(2000) on other servers), and every value is
  written in one form, on both paths and whatever the session's NLS settings:
    numbers          a plain decimal with its leading zero: 0.5, -12.25, 1E40 as a 1
                     and forty zeros
    floating point   the shortest digits that read back the same: 1.5, 0.1, 1e+40,
                     Infinity, NaN
    dates and times  2024-01-02 03:04:05, a timestamp with its fraction and no
                     trailing zeros (2024-01-02 03:04:05.5), a year before 1 with a
                     minus (-4712-01-01 00:00:00)
    text             as it is; an empty text is null
)";
}

std::string KeysMatchText() {
  return R"(When keys match (the same on both paths, for --preview and for --expect):
  - keys of one kind compare as values with --keep-types (1 matches 1.0, dates as
    dates); otherwise, and for a pair of two kinds, as their texts
  - two CHAR keys match as the server's = matches them: the blanks that pad them to
    their width do not count
  - an empty key is no value, as on Oracle; so is a key that --trim-keys or
    --ignore-leading-zeros leave empty
  - a key that is no value matches nothing; with --nulls-match it matches another that
    is no value, and every other key compares as it would without it
)";
}

// Joins the fixed usage text with OptionsText, TextFormsText and KeysMatchText, so each option's
// entry comes from kOptions or the join table.
std::string UsageText() {
  return R"(Usage:
  varnolt-join --sid SID --user USER --table-a TABLE --field-a FIELD
               --table-b TABLE --field-b FIELD --result NAME
               [--field-a FIELD --field-b FIELD ...]
               [--join full|left|right|inner|a-only|b-only]
               [--indicator NAME] [--merge-keys]
               [--column-a NAME ...] [--column-b NAME ...]
               [--ignore-case] [--trim-keys] [--ignore-leading-zeros] [--nulls-match]
               [--sid-b SID] [--user-b USER]
               [--suffix TEXT] [--overwrite] [--staging PATH | --in-server]
               [--keep-types] [--password-stdin] [--quiet]
               [--expect one-to-one|one-to-many|many-to-one]
               [--compare [--all-rows] [--pair A_COLUMN=B_COLUMN ...]
                [--ignore-column NAME ...] [--values-ignore-case] [--values-trim]
                [--tolerance [COLUMN=]N ...] [--relative-tolerance]
                [--report FILE.json] [--fail-on-difference]]
  varnolt-join --table-a TABLE --field-a FIELD --table-b TABLE --field-b FIELD --preview
               [--join KIND] [--expect RELATION] [--sid SID] [--user USER] [--password-stdin]
               [--compare [comparison options] [--report FILE.json]]
  varnolt-join -h | --help | -V | --version

Joins two tables on their key fields (by default a full outer join, duplicate rows
removed) and writes the result into the schema as the new table NAME, as the window's
"Start Joining" does.

)" + OptionsText() + R"(  -h, --help              this text
  -V, --version           the program's name and version

)" + TextFormsText() + "\n" + KeysMatchText() + R"(
Examples:
  varnolt-join --table-a ORDERS --field-a ORDER_NO --field-a LINE_NO
               --table-b SHIPPED --field-b ORDER_NO --field-b LINE --result ORDER_SHIPPED
  varnolt-join --table-a EMP --field-a DEPTNO --table-b DEPT --field-b DEPTNO
               --join left --result EMP_DEPT
  varnolt-join --table-a HR.EMPLOYEES --field-a ID --table-b '"odd.name"' --field-b ID
               --result STAFF
  varnolt-join --table-a EMP --field-a ID --table-b EMP --field-b ID
               --sid-b ARCHIVE --user-b HISTORY --result EMP_THEN_NOW
  varnolt-join --table-a EMP_2023 --field-a EMPNO --table-b EMP_2024 --field-b EMPNO
               --compare --result EMP_CHANGES --report changes.json --fail-on-difference

Standard output gets one line when the table is written: its name, the rows written,
the rows rejected and the seconds taken. Errors and progress go to standard error.

Exit status:
  0    the table was written completely (with --compare: the comparison ran)
  1    the run failed, or the login, a table, a field or the staging file is wrong
  2    the command line is wrong, or no password was given or it is empty
  3    the table was written, but the server rejected some rows (each one is reported)
  4    a table named NAME exists and --overwrite was not given; nothing was written
  5    with --compare --fail-on-difference: the table was written, and some rows of
       the tables are not equal
  130  stopped by Ctrl-C (SIGINT); 143 stopped by SIGTERM; 129 stopped by SIGHUP
       (a second Ctrl-C or stop signal ends the program at once)
)";
}

// VARNOLT_VERSION must be defined as a string when this file is compiled, since it is appended to
// a std::string.
std::string VersionText() { return std::string("varnolt-join ") + VARNOLT_VERSION; }

}  // namespace varnolt::cli
