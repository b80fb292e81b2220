#include "cli/options.h"

#include <algorithm>
#include <array>
#include <set>

#include "oracle/schema_table.h"

namespace varnolt::cli {
namespace {

// One option with a value (never empty): its name and where the value goes (one of the
// three, or none for --join).
struct ValueOption {
  const char* name;
  std::string CommandOptions::*text;
  std::optional<std::string> CommandOptions::*optionalText;
  std::vector<std::string> CommandOptions::*list;
};

const std::array<ValueOption, 16> kValueOptions{{
    {"--sid", nullptr, &CommandOptions::serviceId, nullptr},
    {"--user", nullptr, &CommandOptions::user, nullptr},
    {"--sid-b", nullptr, &CommandOptions::serviceIdB, nullptr},
    {"--user-b", nullptr, &CommandOptions::userB, nullptr},
    {"--table-a", &CommandOptions::tableA, nullptr, nullptr},
    {"--field-a", nullptr, nullptr, &CommandOptions::fieldsA},
    {"--table-b", &CommandOptions::tableB, nullptr, nullptr},
    {"--field-b", nullptr, nullptr, &CommandOptions::fieldsB},
    {"--join", nullptr, nullptr, nullptr},
    {"--indicator", &CommandOptions::indicator, nullptr, nullptr},
    {"--column-a", nullptr, nullptr, &CommandOptions::columnsA},
    {"--column-b", nullptr, nullptr, &CommandOptions::columnsB},
    {"--expect", nullptr, nullptr, nullptr},
    {"--result", &CommandOptions::result, nullptr, nullptr},
    {"--suffix", &CommandOptions::suffix, nullptr, nullptr},
    {"--staging", nullptr, &CommandOptions::stagingPath, nullptr},
}};

struct FlagOption {
  const char* name;
  bool CommandOptions::*flag;
};

const std::array<FlagOption, 11> kFlagOptions{{
    {"--overwrite", &CommandOptions::overwrite},
    {"--password-stdin", &CommandOptions::passwordStdin},
    {"--quiet", &CommandOptions::quiet},
    {"--in-server", &CommandOptions::inServer},
    {"--preview", &CommandOptions::preview},
    {"--keep-types", &CommandOptions::keepTypes},
    {"--merge-keys", &CommandOptions::mergeKeys},
    {"--ignore-case", &CommandOptions::ignoreCase},
    {"--trim-keys", &CommandOptions::trimKeys},
    {"--ignore-leading-zeros", &CommandOptions::ignoreLeadingZeros},
    {"--nulls-match", &CommandOptions::nullsMatch},
}};

// The options that may be given more than once.
bool Repeatable(const std::string& name) {
  return name == "--field-a" || name == "--field-b" || name == "--column-a" || name == "--column-b";
}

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
  if (options.preview) {
    for (const char* name : {"--result", "--overwrite", "--suffix", "--staging", "--in-server", "--keep-types"})
      if (given.count(name)) return std::string(name) + " has no use with --preview, which writes nothing";
  }
  if (options.inServer && given.count("--staging")) return "--staging has no use with --in-server, which stages nothing";
  for (const char* mode : {"--in-server", "--preview"}) {
    if (!given.count(mode)) continue;
    for (const char* name : {"--sid-b", "--user-b"})
      if (given.count(name))
        return std::string(name) + " has no use with " + mode +
               ": the server reads both tables with one login there; a second login needs the staging file";
  }
  return {};
}

bool Given(const std::vector<std::string>& arguments, const char* shortName, const char* longName) {
  return std::any_of(arguments.begin(), arguments.end(),
                     [&](const std::string& argument) { return argument == shortName || argument == longName; });
}

// Why the written table name cannot be read, or nothing when it can.
std::string TableNameError(const std::string& option, const std::string& written) {
  if (oracle::ParseTableName(written)) return {};
  return option + " is not a table name: write TABLE, or OWNER.TABLE with a part that holds a dot or a double quote "
                  "in double quotes and each quote in it doubled (\"odd.name\", OWNER.\"Prod\"\"ucts\")";
}

}  // namespace

ParsedCommand ParseCommandLine(const std::vector<std::string>& arguments) {
  if (Given(arguments, "-h", "--help")) return Parsed(ParsedCommand::Kind::Help);
  if (Given(arguments, "-V", "--version")) return Parsed(ParsedCommand::Kind::Version);

  CommandOptions options;
  std::set<std::string> given;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (argument.size() > 1 && argument[0] == '-' && argument[1] != '-')
      return UsageError("unknown option " + argument.substr(0, argument.find('=')));
    if (argument.rfind("--", 0) != 0)
      return UsageError("argument " + std::to_string(i + 1) + " is not an option; values follow their option");
    const std::size_t equals = argument.find('=');
    const std::string name = argument.substr(0, equals);
    if (given.count(name) && !Repeatable(name)) return UsageError(name + " is given twice");

    const auto flag = std::find_if(kFlagOptions.begin(), kFlagOptions.end(),
                                   [&](const FlagOption& option) { return name == option.name; });
    if (flag != kFlagOptions.end()) {
      if (equals != std::string::npos) return UsageError(name + " takes no value");
      options.*(flag->flag) = true;
      given.insert(name);
      continue;
    }
    const auto valued = std::find_if(kValueOptions.begin(), kValueOptions.end(),
                                     [&](const ValueOption& option) { return name == option.name; });
    if (valued == kValueOptions.end()) return UsageError("unknown option " + name);

    std::string value;
    if (equals != std::string::npos) {
      value = argument.substr(equals + 1);
    } else {
      if (i + 1 >= arguments.size() || arguments[i + 1].rfind("--", 0) == 0) return UsageError(name + " needs a value");
      value = arguments[++i];
    }
    if (value.empty()) {
      if (name == "--result") return UsageError("the result name is empty");
      if (name == "--suffix") return UsageError("the suffix is empty: it is added to a column name that is taken");
      return UsageError(name + " needs a value");
    }
    if (valued->text) {
      options.*(valued->text) = value;
    } else if (valued->optionalText) {
      options.*(valued->optionalText) = value;
    } else if (valued->list) {
      (options.*(valued->list)).push_back(value);
    } else if (name == "--expect") {
      options.expect = core::ExpectationNamed(value);
      if (options.expect == core::Expectation::Any)
        return UsageError("--expect takes one-to-one, one-to-many or many-to-one");
    } else if (const std::optional<core::JoinKind> kind = core::JoinKindNamed(value)) {
      options.join = *kind;
    } else {
      return UsageError("--join takes full, left, right, inner, a-only or b-only");
    }
    given.insert(name);
  }

  for (const char* required : {"--table-a", "--field-a", "--table-b", "--field-b"})
    if (!given.count(required)) return UsageError(std::string(required) + " is missing");
  if (options.fieldsA.size() != options.fieldsB.size())
    return UsageError("--field-a is given " + std::to_string(options.fieldsA.size()) + " times and --field-b " +
                      std::to_string(options.fieldsB.size()) + "; key fields pair up, one of each");
  if (std::string error = TableNameError("--table-a", options.tableA); !error.empty()) return UsageError(error);
  if (std::string error = TableNameError("--table-b", options.tableB); !error.empty()) return UsageError(error);
  if (!options.preview && !given.count("--result")) return UsageError("--result is missing");
  if (std::string conflict = ConflictOf(given, options); !conflict.empty()) return UsageError(conflict);
  return Parsed(ParsedCommand::Kind::Run, std::move(options));
}

core::JoinOptions CommandOptions::joinOptions() const {
  return {.matching = {.ignoreCase = ignoreCase,
                       .trimKeys = trimKeys,
                       .ignoreLeadingZeros = ignoreLeadingZeros,
                       .nullsMatch = nullsMatch},
          .indicator = indicator,
          .mergeKeys = mergeKeys,
          .columnsA = columnsA,
          .columnsB = columnsB,
          .expect = expect};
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
  varnolt-join --table-a TABLE --field-a FIELD --table-b TABLE --field-b FIELD --preview
               [--join KIND] [--expect RELATION] [--sid SID] [--user USER] [--password-stdin]
  varnolt-join -h | --help | -V | --version

Joins two tables on their key fields (by default a full outer join, duplicate rows
removed) and writes the result into the schema as the new table NAME, as the window's
"Start Joining" does.

  --sid SID, --user USER  the login; when left out, the login saved by the window
  --table-a, --field-a    the first table and its join field, spelled as the server
                          does; a name without a dot is the table's name as written,
                          quotes and all ('Prod"ucts'); a table of another schema that
                          you may read as OWNER.TABLE, where a part that holds a dot
                          or a double quote stands in double quotes, each quote in it
                          doubled: '"odd.name"', 'OWNER."odd.name"', 'OWNER."Prod""ucts"'
  --table-b, --field-b    the second table and its join field
                          Give --field-a and --field-b once more for every further key
                          field: the n-th of each pair up, rows match when every pair is
                          equal, and a row with any empty key field matches nothing.
  --join KIND             full (default): the rows of both tables; left: every row of
                          table A; right: every row of table B; inner: matched rows
                          only; a-only: the rows of table A that match no row of table
                          B, with table A's columns only; b-only: the other way round
  --indicator NAME        a last column NAME saying where each row comes from: both,
                          a_only or b_only (a taken name gets the suffix)
  --merge-keys            each key pair as one column, named as table A's field: A's
                          value where table A has the row, B's where only B has it;
                          table B's key columns are left out
  --column-a NAME, --column-b NAME
                          only these columns of that table, after its key fields, in
                          the order given (give it once per column); without it, every
                          column. A name the table lacks is refused before anything is
                          copied
  --ignore-case           keys match whatever the case of their letters (any letter the
                          server's UPPER knows: Müller matches MÜLLER)
  --trim-keys             keys match whatever spaces and tabs stand at their ends
  --ignore-leading-zeros  keys match whatever zeros they start with: 007 matches 7, and
                          a key of zeros only matches 0
                          These three change only how keys compare: every value is
                          written as it was.
  --nulls-match           a key field that is null matches a null one (by default a
                          null matches nothing). On Oracle an empty text is null too
  --sid-b SID, --user-b USER
                          read table B with this login, of another database or account
                          (default: the login of table A); the result is written with
                          the login of table A. Not with --in-server or --preview
  --result NAME           the new table
  --suffix TEXT           added to a column name that is already taken, again until
                          the name is free (default: 1)
  --overwrite             replace a table named NAME; without it such a table is kept
                          and nothing is written
  --staging PATH          the staging file (default: temp.mdb beside the program, or in
                          ~/.local/share/Varnolt when the program's folder is not yours
                          to write, as for an installed program)
  --password-stdin        read the password from the first line of standard input, and
                          that of table B's login from the second; otherwise the
                          password the window stored for the SID and user, otherwise it
                          is asked for on the terminal
  --quiet                 no progress on standard error
  --in-server             have the server join the tables itself: nothing is copied to
                          the staging file and no row travels to this machine. Values
                          are written in the same texts as without it (see Text
                          forms). A value longer than the result's 2000-character
                          columns makes the whole join fail and write nothing, where
                          the normal path reports each such row and writes the others.
  --keep-types            give each column of the result the type of the column it
                          comes from (NUMBER(p,s), FLOAT, BINARY_DOUBLE, DATE,
                          TIMESTAMP(n), VARCHAR2, CHAR, NVARCHAR2, RAW, with their
                          lengths), its values carried as they are: numbers stay
                          numbers, dates stay dates, nothing is rounded or cut. Keys of
                          one kind compare as values of that kind (an empty text
                          matches an empty text where the server keeps it apart from
                          null); a number key joined with a text key compares their
                          text forms. A table with a column of another type (CLOB,
                          BLOB, LONG, INTERVAL, a timestamp with a time zone, an object
                          type) is refused before anything is copied, naming the
                          column. Without it every column is text (see Text forms).
                          Not with --preview
  --expect RELATION       one-to-one, one-to-many or many-to-one: before anything is
                          copied or written, check that key values do not repeat in
                          either table (one-to-one), in table A (one-to-many) or in
                          table B (many-to-one), compared as the join compares them (a
                          key with an empty field repeats only with --nulls-match). A
                          repeat ends the run with exit status 1 and writes nothing;
                          the message names the table, the key value with the most
                          rows and how many it has. With --preview: whether it holds
  --preview               write nothing: print what the join would give, counted by the
                          server (rows of each table, null keys, matched rows, rows of
                          one side only, result rows, the most rows one key value makes,
                          then for each table the key values that repeat and the most
                          rows one of them has), following the join's kind and options
  -h, --help              this text
  -V, --version           the program's name and version

)" + TextFormsText() + R"(
Examples:
  varnolt-join --table-a ORDERS --field-a ORDER_NO --field-a LINE_NO
               --table-b SHIPPED --field-b ORDER_NO --field-b LINE --result ORDER_SHIPPED
  varnolt-join --table-a EMP --field-a DEPTNO --table-b DEPT --field-b DEPTNO
               --join left --result EMP_DEPT
  varnolt-join --table-a HR.EMPLOYEES --field-a ID --table-b '"odd.name"' --field-b ID
               --result STAFF
  varnolt-join --table-a EMP --field-a ID --table-b EMP --field-b ID
               --sid-b ARCHIVE --user-b HISTORY --result EMP_THEN_NOW

Standard output gets one line when the table is written: its name, the rows written,
the rows rejected and the seconds taken. Errors and progress go to standard error.

Exit status:
  0    the table was written completely
  1    the run failed, or the login, a table, a field or the staging file is wrong
  2    the command line is wrong, or no password was given or it is empty
  3    the table was written, but the server rejected some rows (each one is reported)
  4    a table named NAME exists and --overwrite was not given; nothing was written
  130  stopped by Ctrl-C (SIGINT); 143 stopped by SIGTERM; 129 stopped by SIGHUP
       (a second Ctrl-C or stop signal ends the program at once)
)";
}

std::string VersionText() { return std::string("varnolt-join ") + VARNOLT_VERSION; }

}  // namespace varnolt::cli
