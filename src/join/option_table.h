#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "join/join_definition.h"

namespace varnolt::join {

// One option of a join, as both front ends offer it: varnolt-join's flag and its --help
// entry, the window's control and the key it is remembered under, and how it sets the
// definition. What the option means lives in the definition's field it sets.
struct JoinOption {
  std::string_view flag;
  // The value the flag takes, as --help names it; empty for a flag that takes none.
  std::string_view valueName;
  // Whether the flag may be given more than once, each value adding to the others.
  bool repeatable;
  // Its entry in --help, as printed; empty when the entry of the option before tells it.
  std::string_view help;
  // The key the window remembers it under; empty when the window has no control for it.
  std::string_view settingsKey;
  // The window's control for it (its object name), its caption (or its label's) and tip.
  // An option offered as an entry of a list shares the list's control and is captioned as
  // the entry reads.
  std::string_view control;
  std::string_view caption;
  std::string_view tip;
  // Sets the option from its text: "1" or "0" for a flag, else the value as written.
  // Returns what is wrong with the text, or the empty text when it was taken.
  std::string (*set)(JoinDefinition& definition, std::string_view text);
  // The option's text in the definition, as set takes it: what the window remembers and,
  // for an option given once, what the command line is given. Null for an option given
  // more than once that the window has no control for; where it has one, its first value.
  std::string (*text)(const JoinDefinition& definition);
  // For an option given more than once: its values in the definition, one for each time,
  // as the command line gives them.
  std::vector<std::string> (*values)(const JoinDefinition& definition) = nullptr;
};

// Every join option, in the order --help tells them.
std::span<const JoinOption> JoinOptionTable();

// The option of that flag, or the first of that window control; null when there is none.
const JoinOption* FindJoinOption(std::string_view flag);
const JoinOption* FindJoinOptionOfControl(std::string_view control);

// The text as the window says it: each flag that the window has a control for named by
// the control's caption in quotes (--keep-types: “Keep column types”).
std::string InWindowWords(std::string_view text);

// The option's text in a definition that nobody has changed: what the window shows before it
// remembers anything.
std::string DefaultText(const JoinOption& option);

// The option as the command line gives it for the definition: its values, one for each
// time it is given ("1" for a flag that is on); none where the definition leaves the option
// as it starts.
std::vector<std::string> OptionValues(const JoinOption& option, const JoinDefinition& definition);

}  // namespace varnolt::join
