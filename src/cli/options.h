#pragma once

#include <optional>
#include <string>
#include <vector>

#include "join/join_definition.h"
#include "oracle/dialect.h"

namespace varnolt::cli {

// What varnolt-join was asked to do, as given on its command line.
struct CommandOptions {
  // Absent: the saved login of the window.
  std::optional<std::string> serviceId;
  std::optional<std::string> user;
  // Absent: table B is read with the login of table A.
  std::optional<std::string> serviceIdB;
  std::optional<std::string> userB;
  // TABLE or OWNER.TABLE, as written: the names the messages use.
  std::string tableA;
  std::string tableB;
  // The join: its sides as oracle::ParseTableName reads the tables, with their key
  // fields, and every join option. Its second login is filled once the logins are read
  // (CommandLoginB).
  join::JoinDefinition definition;
  std::string result;
  std::string suffix = "1";
  bool overwrite = false;
  // Absent: temp.mdb beside the program, or in the user's data folder when the
  // program's folder is not the user's to write.
  std::optional<std::string> stagingPath;
  bool passwordStdin = false;
  bool quiet = false;
  bool preview = false;
  // A comparison's summary as JSON, to this file; none when empty.
  std::string report;
  // Exit with kExitDifferent when a comparison finds a row that is not equal.
  bool failOnDifference = false;
  // Print the statements the run (or the preview) would send, and send none of them.
  bool showSql = false;
  // Spell the server's statements for this dialect, whatever server is connected.
  std::optional<oracle::Dialect> sqlDialect;
};

struct ParsedCommand {
  enum class Kind { Run, Help, Version, UsageError };
  Kind kind = Kind::UsageError;
  CommandOptions options;
  // For a usage error: what was wrong, in one line.
  std::string error;
};

// Reads the arguments after the program name. Options take their value as the next
// argument or after "="; --field-a and --field-b may be given more than once. A password
// is never accepted here, and an error never repeats a value given with "=".
ParsedCommand ParseCommandLine(const std::vector<std::string>& arguments);

// The usage and the options, for --help.
std::string UsageText();

// The section of the usage text on the forms values are written in, which the README
// quotes.
std::string TextFormsText();

// The section of the usage text on when two keys match, which the README quotes.
std::string KeysMatchText();

// "varnolt-join 1.0", for --version.
std::string VersionText();

}  // namespace varnolt::cli
