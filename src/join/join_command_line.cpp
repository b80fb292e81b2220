/*
 * Turns a join command into the argument words for varnolt-join. Arguments collects the words and
 * AddSide writes one table with each of its key fields. CommandArguments then walks a fixed order:
 * login, side A, side B, the option table, table B's login, the suffix, the overwrite flag and the
 * result.
 */
#include "join/join_command_line.h"

#include "join/option_table.h"
#include "oracle/schema_table.h"

namespace varnolt::join {
namespace {

class Arguments {
 public:
  void add(std::string_view option, const std::string& value) {
    // varnolt-join reads an argument that begins with "--" as an option, never as the value before it.
    if (value.rfind("--", 0) == 0) {
      words_.push_back(std::string(option) + "=" + value);
    } else {
      words_.emplace_back(option);
      words_.push_back(value);
    }
  }
  void flag(std::string_view option) { words_.emplace_back(option); }
  // Callable only on an rvalue; the words are moved out, so it is the last use of the object.
  std::vector<std::string> words() && { return std::move(words_); }

 private:
  std::vector<std::string> words_;
};

void AddSide(Arguments& arguments, const JoinSide& side, std::string_view tableOption, std::string_view fieldOption) {
  arguments.add(tableOption, oracle::WrittenTableName({side.owner, side.table}));
  for (const std::string& field : side.fields) arguments.add(fieldOption, field);
}

}  // namespace

std::vector<std::string> CommandArguments(const JoinCommandLine& command) {
  Arguments arguments;
  arguments.add("--sid", command.login.serviceId);
  arguments.add("--user", command.login.user);
  AddSide(arguments, command.definition.a, "--table-a", "--field-a");
  AddSide(arguments, command.definition.b, "--table-b", "--field-b");
  for (const JoinOption& option : JoinOptionTable()) {
    for (const std::string& value : OptionValues(option, command.definition)) {
      // An option without a value name is a flag: it is written once for each value OptionValues
      // yields, and the value itself is dropped.
      if (option.valueName.empty()) {
        arguments.flag(option.flag);
      } else {
        arguments.add(option.flag, value);
      }
    }
  }
  if (const std::optional<core::Login>& loginB = command.definition.loginB) {
    arguments.add("--sid-b", loginB->serviceId);
    arguments.add("--user-b", loginB->user);
  }
  // Compared with a default-built command's suffix ("1"), so the default is left out.
  if (command.suffix != JoinCommandLine{}.suffix) arguments.add("--suffix", command.suffix);
  if (command.overwrite) arguments.flag("--overwrite");
  // Always written, even when empty: an empty value does not begin with "--", so it becomes its
  // own empty word.
  arguments.add("--result", command.result);
  return std::move(arguments).words();
}

}  // namespace varnolt::join
