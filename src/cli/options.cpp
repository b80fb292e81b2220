#include "cli/options.h"

#include <algorithm>
#include <array>
#include <set>

namespace varnolt::cli {
namespace {

// One option with a value (never empty): its name and where the value goes.
struct ValueOption {
  const char* name;
  std::string CommandOptions::*text;
  std::optional<std::string> CommandOptions::*optionalText;
};

const std::array<ValueOption, 9> kValueOptions{{
    {"--sid", nullptr, &CommandOptions::serviceId},
    {"--user", nullptr, &CommandOptions::user},
    {"--table-a", &CommandOptions::tableA, nullptr},
    {"--field-a", &CommandOptions::fieldA, nullptr},
    {"--table-b", &CommandOptions::tableB, nullptr},
    {"--field-b", &CommandOptions::fieldB, nullptr},
    {"--result", &CommandOptions::result, nullptr},
    {"--suffix", &CommandOptions::suffix, nullptr},
    {"--staging", nullptr, &CommandOptions::stagingPath},
}};

struct FlagOption {
  const char* name;
  bool CommandOptions::*flag;
};

const std::array<FlagOption, 5> kFlagOptions{{
    {"--overwrite", &CommandOptions::overwrite},
    {"--password-stdin", &CommandOptions::passwordStdin},
    {"--quiet", &CommandOptions::quiet},
    {"--in-server", &CommandOptions::inServer},
    {"--preview", &CommandOptions::preview},
}};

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
    for (const char* name : {"--result", "--overwrite", "--suffix", "--staging", "--in-server"})
      if (given.count(name)) return std::string(name) + " has no use with --preview, which writes nothing";
  }
  if (options.inServer && given.count("--staging")) return "--staging has no use with --in-server, which stages nothing";
  return {};
}

bool Given(const std::vector<std::string>& arguments, const char* shortName, const char* longName) {
  return std::any_of(arguments.begin(), arguments.end(),
                     [&](const std::string& argument) { return argument == shortName || argument == longName; });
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
    if (given.count(name)) return UsageError(name + " is given twice");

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
    if (valued->text) options.*(valued->text) = value;
    else options.*(valued->optionalText) = value;
    given.insert(name);
  }

  for (const char* required : {"--table-a", "--field-a", "--table-b", "--field-b"})
    if (!given.count(required)) return UsageError(std::string(required) + " is missing");
  if (!options.preview && !given.count("--result")) return UsageError("--result is missing");
  if (std::string conflict = ConflictOf(given, options); !conflict.empty()) return UsageError(conflict);
  return Parsed(ParsedCommand::Kind::Run, std::move(options));
}

std::string UsageText() {
  return R"(Usage:
  varnolt-join --sid SID --user USER --table-a TABLE --field-a FIELD
               --table-b TABLE --field-b FIELD --result NAME
               [--suffix TEXT] [--overwrite] [--staging PATH | --in-server]
               [--password-stdin] [--quiet]
  varnolt-join --table-a TABLE --field-a FIELD --table-b TABLE --field-b FIELD --preview
               [--sid SID] [--user USER] [--password-stdin]
  varnolt-join -h | --help | -V | --version

Joins two tables of the schema on one field each (a full outer join, duplicate rows
removed) and writes the result into the schema as the new table NAME, as the window's
"Start Joining" does.

  --sid SID, --user USER  the login; when left out, the login saved by the window
  --table-a, --field-a    the first table and its join field, spelled as the server does
  --table-b, --field-b    the second table and its join field
  --result NAME           the new table
  --suffix TEXT           added to a column name that is already taken (default: 1)
  --overwrite             replace a table named NAME; without it such a table is kept
                          and nothing is written
  --staging PATH          the staging file (default: temp.mdb beside the program, or in
                          ~/.local/share/Varnolt when the program's folder is not yours
                          to write, as for an installed program)
  --password-stdin        read the password from the first line of standard input;
                          otherwise the password the window stored for this SID and
                          user, otherwise it is asked for on the terminal
  --quiet                 no progress on standard error
  --in-server             have the server join the tables itself: nothing is copied to
                          the staging file and no row travels to this machine. The
                          server then turns values into text where the normal path has
                          the ODBC driver do it: text columns come out the same, but
                          numbers, dates and times are written in the session's NLS
                          formats (NLS_DATE_FORMAT, NLS_TIMESTAMP_FORMAT,
                          NLS_NUMERIC_CHARACTERS: '02-JAN-24', '.5') where the driver
                          writes its own ('2024-01-02 00:00:00', '0.5'), and since keys
                          are compared as text, a number or date key joined with a text
                          key may pair other rows. A value longer than the result's
                          2000-character columns makes the whole join fail and write
                          nothing, where the normal path reports each such row and
                          writes the others.
  --preview               write nothing: print what the join would give, counted by the
                          server (rows of each table, null keys, matched rows, rows of
                          one side only, result rows, the most rows one key value makes)
  -h, --help              this text
  -V, --version           the program's name and version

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
