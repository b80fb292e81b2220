/*
 * Keeps every join option in one table. Each entry ties a command-line flag to its help text, to
 * the window's settings key, control, caption and tip, and to the functions that write and read
 * the option in a JoinDefinition. A setter takes the option's text, changes the definition and
 * returns an error message, or the empty text when it accepts the text. The text and values
 * functions give the setting back in forms the setters accept, so a definition can be written out
 * and read in again. The comparison options share one optional CompareOptions that any of them may
 * create, and that --compare 0 drops with all they added, so the order in which they are set
 * matters. Lookups go by flag or by control, and InWindowWords rewrites flags in a message as the
 * window's captions.
 */
#include "join/option_table.h"

#include <algorithm>
#include <array>
#include <optional>
#include <utility>

namespace varnolt::join {
namespace {

// The definition's flags, each named by where it stands in the definition.
struct MergeKeys {
  // The abbreviated-template of() takes a const or a non-const definition, so one struct serves
  // both SetFlag, which writes through the reference, and FlagText, which only reads it.
  static auto& of(auto& definition) { return definition.options.mergeKeys; }
};
struct IgnoreCase {
  static auto& of(auto& definition) { return definition.options.matching.ignoreCase; }
};
struct TrimKeys {
  static auto& of(auto& definition) { return definition.options.matching.trimKeys; }
};
struct IgnoreLeadingZeros {
  static auto& of(auto& definition) { return definition.options.matching.ignoreLeadingZeros; }
};
struct NullsMatch {
  static auto& of(auto& definition) { return definition.options.matching.nullsMatch; }
};
struct InServer {
  static auto& of(auto& definition) { return definition.inServer; }
};

// A flag is "1" when on and "0" when off, as the window has always remembered it.
std::string OnOrOff(std::string_view text, bool& on) {
  // Returns the error message, or the empty text on success. On an error `on` is left as it was,
  // so a refused text never changes the definition.
  if (text != "1" && text != "0") return "takes 1 or 0";
  on = text == "1";
  return {};
}

std::string FlagWord(bool on) { return on ? "1" : "0"; }

template <class Field>
std::string SetFlag(JoinDefinition& definition, std::string_view text) {
  // The flag in the definition is written directly through Field::of's reference, and only when
  // OnOrOff accepts the text.
  return OnOrOff(text, Field::of(definition));
}

template <class Field>
std::string FlagText(const JoinDefinition& definition) {
  return FlagWord(Field::of(definition));
}

std::string SetKeepTypes(JoinDefinition& definition, std::string_view text) {
  bool on = false;
  std::string wrong = OnOrOff(text, on);
  // The flag is stored as a value mode, not a bool: "1" gives Typed and "0" gives Text; a refused
  // text leaves the mode as it was.
  if (wrong.empty()) definition.values = on ? db::ValueMode::Typed : db::ValueMode::Text;
  return wrong;
}

// Gives "1" only for Typed, so a window or settings file reads back what SetKeepTypes was given.
std::string KeepTypesText(const JoinDefinition& definition) { return FlagWord(definition.values == db::ValueMode::Typed); }

std::string SetKind(JoinDefinition& definition, std::string_view text) {
  // JoinKindNamed gives nothing for a name it does not know; the kind is changed only when it
  // gives a kind.
  const std::optional<JoinKind> kind = JoinKindNamed(text);
  if (!kind) return "--join takes full, left, right, inner, a-only or b-only";
  definition.kind = *kind;
  return {};
}

std::string KindText(const JoinDefinition& definition) { return std::string(JoinKindName(definition.kind)); }

std::string SetIndicator(JoinDefinition& definition, std::string_view text) {
  // Any text is accepted as the column's name, the empty text included.
  definition.options.indicator = text;
  return {};
}

std::string IndicatorText(const JoinDefinition& definition) { return definition.options.indicator; }

std::string AddColumnA(JoinDefinition& definition, std::string_view text) {
  // Each call appends, so giving the flag once per column keeps the columns in the order they were
  // given; duplicates are not checked here.
  definition.options.columnsA.emplace_back(text);
  return {};
}

std::string AddColumnB(JoinDefinition& definition, std::string_view text) {
  definition.options.columnsB.emplace_back(text);
  return {};
}

// The window remembers "no check" as the empty text.
std::string SetExpectation(JoinDefinition& definition, std::string_view text) {
  // ExpectationNamed's Any stands for no check. Any is accepted only from the empty text, so a
  // nonempty text that maps to Any, an unknown word for instance, is refused rather than silently
  // turning the check off.
  const core::Expectation expectation = core::ExpectationNamed(text);
  if (expectation == core::Expectation::Any && !text.empty())
    return "--expect takes one-to-one, one-to-many or many-to-one";
  definition.options.expect = expectation;
  return {};
}

std::string SetCompare(JoinDefinition& definition, std::string_view text) {
  bool on = false;
  std::string wrong = OnOrOff(text, on);
  if (!wrong.empty()) return wrong;
  // "0" drops the whole comparison, with the pairs, ignored columns, tolerances and flags that
  // other options had already put in it. "1" makes an empty one only when none exists, so whatever
  // those options set before it is kept.
  if (!on) {
    definition.options.compare.reset();
  } else if (!definition.options.compare) {
    definition.options.compare.emplace();
  }
  return {};
}

// The comparison a comparison's option adds to: --compare's, whether given before it or not.
core::CompareOptions& ComparisonOf(JoinDefinition& definition) {
  // Any comparison option that adds to the comparison creates it, so --pair or --tolerance alone
  // already makes the run a comparison.
  if (!definition.options.compare) definition.options.compare.emplace();
  return *definition.options.compare;
}

// NAME=VALUE, split at its first '='; nothing when either side is empty or there is none.
std::optional<std::pair<std::string, std::string>> NameAndValue(std::string_view text) {
  const std::size_t at = text.find('=');
  // For example, "PRICE=COST" gives {"PRICE","COST"}, and "a=b=c" gives {"a","b=c"}. "=5",
  // "PRICE=" and "0.01" give nothing.
  if (at == std::string_view::npos || at == 0 || at + 1 == text.size()) return std::nullopt;
  return std::pair{std::string(text.substr(0, at)), std::string(text.substr(at + 1))};
}

std::string AddPair(JoinDefinition& definition, std::string_view text) {
  const auto pair = NameAndValue(text);
  if (!pair) return "--pair takes A_COLUMN=B_COLUMN";
  // The pair is kept as given; whether the columns exist is not checked here.
  ComparisonOf(definition).pairs.push_back(*pair);
  return {};
}

std::string AddIgnoredColumn(JoinDefinition& definition, std::string_view text) {
  // Only the empty name is refused here; names are otherwise stored as given, once per call.
  if (text.empty()) return "--ignore-column takes a column's name";
  ComparisonOf(definition).ignored.emplace_back(text);
  return {};
}

// A decimal number of at least 0, as SQL writes it on every server: 0.01, 5, .5, 1e-3.
bool IsTolerance(std::string_view text) {
  // The text is split into a mantissa before the first e or E and an exponent after it. Traced:
  // "1e-3" gives the mantissa "1" and the exponent "-3", which loses its sign to give "3", and is
  // accepted.
  const std::size_t exponent = text.find_first_of("eE");
  const std::string_view digits = text.substr(0, exponent);
  const std::size_t point = digits.find('.');
  const auto allDigits = [](std::string_view part) {
    return std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; });
  };
  // An empty part before or after the point counts as all digits, so ".5" and "5." pass; "." alone
  // and "" are refused by name. A sign or any other character in the mantissa fails, so "-1" is
  // refused, which keeps every tolerance at 0 or more.
  if (digits.empty() || digits == "." || !allDigits(digits.substr(0, point)) ||
      (point != std::string_view::npos && !allDigits(digits.substr(point + 1))))
    return false;
  if (exponent == std::string_view::npos) return true;
  std::string_view power = text.substr(exponent + 1);
  // One leading sign is allowed on the exponent only. "1e" and "1e+" leave an empty power and are
  // refused, and "1e1000" is refused because the power has more than three digits.
  if (!power.empty() && (power.front() == '-' || power.front() == '+')) power.remove_prefix(1);
  return !power.empty() && power.size() <= 3 && allDigits(power);
}

std::string AddTolerance(JoinDefinition& definition, std::string_view text) {
  auto named = NameAndValue(text);
  // A text with no valid NAME=VALUE form becomes a tolerance for every column, with an empty
  // column name. "0.01" gives {"", "0.01"}, while "=5" stays whole as the value "=5" and then
  // fails IsTolerance.
  std::pair<std::string, std::string> tolerance = named ? *named : std::pair{std::string(), std::string(text)};
  if (!IsTolerance(tolerance.second)) return "--tolerance takes a number of 0 or more (0.01), or COLUMN=number";
  ComparisonOf(definition).tolerances.push_back(std::move(tolerance));
  return {};
}

template <class Field>
std::string SetComparisonFlag(JoinDefinition& definition, std::string_view text) {
  bool on = false;
  std::string wrong = OnOrOff(text, on);
  // Turning a flag off when there is no comparison changes nothing, so "0" never creates a
  // comparison. Only "1" reaches ComparisonOf and may create one.
  if (!wrong.empty() || (!on && !definition.options.compare)) return wrong;
  Field::of(ComparisonOf(definition)) = on;
  return {};
}

struct ValuesIgnoreCase {
  static auto& of(auto& compare) { return compare.values.ignoreCase; }
};
struct ValuesTrim {
  static auto& of(auto& compare) { return compare.values.trimKeys; }
};
// Every row of a comparison: a comparison, whether --compare comes before it, after it or not at all.
struct AllRows {
  static auto& of(auto& compare) { return compare.allRows; }
};
struct RelativeTolerance {
  static auto& of(auto& compare) { return compare.relativeTolerance; }
};

std::string CompareText(const JoinDefinition& definition) { return FlagWord(definition.options.compare.has_value()); }

// A comparison's flag is on only in a comparison.
template <class Field>
std::string ComparisonFlagText(const JoinDefinition& definition) {
  // A comparison flag reads "0" when there is no comparison, whatever was stored before the
  // comparison was dropped.
  return FlagWord(definition.options.compare && Field::of(*definition.options.compare));
}

std::string ExpectationText(const JoinDefinition& definition) { return std::string(core::ExpectationName(definition.options.expect)); }

std::vector<std::string> ColumnsAValues(const JoinDefinition& definition) { return definition.options.columnsA; }
std::vector<std::string> ColumnsBValues(const JoinDefinition& definition) { return definition.options.columnsB; }

// NAME=VALUE of each pair, as NameAndValue reads it; the value alone where the name is empty.
std::vector<std::string> PairTexts(const std::vector<std::pair<std::string, std::string>>& pairs) {
  std::vector<std::string> texts;
  // This is the inverse of NameAndValue: a pair always has a name, while a tolerance for every
  // column has an empty one and is written as its number alone. So "0.01" comes back as "0.01",
  // not "=0.01", which AddTolerance would refuse.
  for (const auto& pair : pairs) texts.push_back(pair.first.empty() ? pair.second : pair.first + "=" + pair.second);
  return texts;
}

std::vector<std::string> PairValues(const JoinDefinition& definition) {
  return definition.options.compare ? PairTexts(definition.options.compare->pairs) : std::vector<std::string>();
}

std::vector<std::string> IgnoredColumnValues(const JoinDefinition& definition) {
  return definition.options.compare ? definition.options.compare->ignored : std::vector<std::string>();
}

std::vector<std::string> ToleranceValues(const JoinDefinition& definition) {
  return definition.options.compare ? PairTexts(definition.options.compare->tolerances) : std::vector<std::string>();
}

// The first tolerance as the option takes it, which the window's one field holds: N, or
// COLUMN=N; the empty text when there is none.
std::string ToleranceText(const JoinDefinition& definition) {
  const std::vector<std::string> tolerances = ToleranceValues(definition);
  // Only the first tolerance is given here; the tolerance entry's values function lists them all.
  return tolerances.empty() ? std::string() : tolerances.front();
}

// There are twenty entries, one per flag; the help texts hold the usage lines as they are printed.
// --column-b's help is empty because --column-a's covers both. Every entry that has no text
// function has a values function, which OptionValues relies on. --compare names the control
// cboKind, as --join does.
const std::array<JoinOption, 20> kOptions{{
    {.flag = "--join",
     .valueName = "KIND",
     .repeatable = false,
     .help = R"(  --join KIND             full (default): the rows of both tables; left: every row of
                          table A; right: every row of table B; inner: matched rows
                          only; a-only: the rows of table A that match no row of table
                          B, with table A's columns only; b-only: the other way round
)",
     .settingsKey = "JoinKind",
     .control = "cboKind",
     .caption = "Join kind:",
     .tip = "",
     .set = SetKind,
     .text = KindText},
    {.flag = "--indicator",
     .valueName = "NAME",
     .repeatable = false,
     .help = R"(  --indicator NAME        a last column NAME saying where each row comes from: both,
                          a_only or b_only (a taken name gets the suffix)
)",
     .settingsKey = "WhichSideColumn",
     .control = "chkWhichSide",
     .caption = "Which-side column:",
     .tip = "A last column saying where each row came from: both, a_only or b_only.",
     .set = SetIndicator,
     .text = IndicatorText},
    {.flag = "--merge-keys",
     .valueName = "",
     .repeatable = false,
     .help = R"(  --merge-keys            each key pair as one column, named as table A's field: A's
                          value where table A has the row, B's where only B has it;
                          table B's key columns are left out. With --keep-types the
                          column has the keys' type where both have one; else the
                          wider of two types of one kind (a number with as many
                          digits before and after the point as either has, a time
                          with the longer fraction, the longer text, national if
                          either is); else a text long enough for the texts of both
)",
     .settingsKey = "MergeKeys",
     .control = "chkMergeKeys",
     .caption = "One merged key column",
     .tip = "Each key pair is one column, holding table 1's value, or table 2's where only it has the row.",
     .set = SetFlag<MergeKeys>,
     .text = FlagText<MergeKeys>},
    {.flag = "--column-a",
     .valueName = "NAME",
     .repeatable = true,
     .help = R"(  --column-a NAME, --column-b NAME
                          only these columns of that table, after its key fields, in
                          the order given (give it once per column); without it, every
                          column. A name the table lacks is refused before anything is
                          copied
)",
     .settingsKey = "",
     .control = "",
     .caption = "",
     .tip = "",
     .set = AddColumnA,
     .text = nullptr,
     .values = ColumnsAValues},
    {.flag = "--column-b",
     .valueName = "NAME",
     .repeatable = true,
     .help = "",
     .settingsKey = "",
     .control = "",
     .caption = "",
     .tip = "",
     .set = AddColumnB,
     .text = nullptr,
     .values = ColumnsBValues},
    {.flag = "--ignore-case",
     .valueName = "",
     .repeatable = false,
     .help = R"(  --ignore-case           keys match whatever the case of their letters (any letter the
                          server's UPPER knows: Müller matches MÜLLER)
)",
     .settingsKey = "IgnoreCase",
     .control = "chkIgnoreCase",
     .caption = "Ignore letter case",
     .tip = "",
     .set = SetFlag<IgnoreCase>,
     .text = FlagText<IgnoreCase>},
    {.flag = "--trim-keys",
     .valueName = "",
     .repeatable = false,
     .help = R"(  --trim-keys             keys match whatever spaces and tabs stand at their ends
)",
     .settingsKey = "TrimKeys",
     .control = "chkTrimKeys",
     .caption = "Ignore blanks at the ends",
     .tip = "",
     .set = SetFlag<TrimKeys>,
     .text = FlagText<TrimKeys>},
    {.flag = "--ignore-leading-zeros",
     .valueName = "",
     .repeatable = false,
     .help = R"(  --ignore-leading-zeros  keys match whatever zeros they start with: 007 matches 7, and
                          a key of zeros only matches 0
                          These three change only how keys compare: every value is
                          written as it was.
)",
     .settingsKey = "IgnoreLeadingZeros",
     .control = "chkLeadingZeros",
     .caption = "Ignore leading zeros",
     .tip = "",
     .set = SetFlag<IgnoreLeadingZeros>,
     .text = FlagText<IgnoreLeadingZeros>},
    {.flag = "--nulls-match",
     .valueName = "",
     .repeatable = false,
     .help = R"(  --nulls-match           a key field that is null matches a null one (by default a
                          null matches nothing). On Oracle an empty text is null too
)",
     .settingsKey = "NullsMatch",
     .control = "chkNullsMatch",
     .caption = "Null keys match each other",
     .tip = "A key with no value matches a key with no value; on Oracle an empty text is no value.",
     .set = SetFlag<NullsMatch>,
     .text = FlagText<NullsMatch>},
    {.flag = "--in-server",
     .valueName = "",
     .repeatable = false,
     .help = R"(  --in-server             have the server join the tables itself: nothing is copied to
                          the staging file and no row travels to this machine. Values
                          are written in the same texts as without it (see Text
                          forms). A value longer than the result's 2000-character
                          columns makes the whole join fail and write nothing, where
                          the normal path reports each such row and writes the others.
)",
     .settingsKey = "JoinInServer",
     .control = "chkInServer",
     .caption = "Join in the server (nothing copied)",
     .tip = "The server joins the tables into the new table itself: no row is copied to this computer.",
     .set = SetFlag<InServer>,
     .text = FlagText<InServer>},
    {.flag = "--keep-types",
     .valueName = "",
     .repeatable = false,
     .help = R"(  --keep-types            give each column of the result the type of the column it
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
)",
     .settingsKey = "KeepColumnTypes",
     .control = "chkKeepTypes",
     .caption = "Keep column types",
     .tip = "Each column keeps its type (numbers, dates…) instead of becoming text.",
     .set = SetKeepTypes,
     .text = KeepTypesText},
    {.flag = "--expect",
     .valueName = "RELATION",
     .repeatable = false,
     .help = R"(  --expect RELATION       one-to-one, one-to-many or many-to-one: before anything is
                          copied or written, check that key values do not repeat in
                          either table (one-to-one), in table A (one-to-many) or in
                          table B (many-to-one), compared as the join compares them (a
                          key with an empty field repeats only with --nulls-match). A
                          repeat ends the run with exit status 1 and writes nothing;
                          the message names the table, the key value with the most
                          rows and how many it has. With --preview: whether it holds
)",
     .settingsKey = "StopIfKeysRepeat",
     .control = "cboExpect",
     .caption = "Stop if a key repeats in:",
     .tip = "",
     .set = SetExpectation,
     .text = ExpectationText},
    {.flag = "--compare",
     .valueName = "",
     .repeatable = false,
     .help = R"(  --compare               compare the tables rather than join them: the result holds
                          the keys (named as in table A), a STATUS column (equal,
                          changed, a_only, b_only) and, for each column of one name in
                          both tables (letter case ignored) other than the keys, A's
                          value, B's value and NAME_CHANGED (Y or N; empty on a row of
                          one side only). Two empty values are equal; numbers compare
                          as numbers (1.50 equals 1.5) and dates and times as values
                          where both columns have that kind, on both paths and without
                          --keep-types too; other values as their texts. A key value
                          that repeats in either table ends the run before anything
                          is written. Not with --join or --merge-keys
)",
     .settingsKey = "CompareTables",
     .control = "cboKind",
     .caption = "Compare: rows that differ",
     .tip = "",
     .set = SetCompare,
     .text = CompareText},
    {.flag = "--all-rows",
     .valueName = "",
     .repeatable = false,
     .help = R"(  --all-rows              compare as --compare does, and write every row, the equal
                          ones too (by default only the rows that are not equal)
)",
     .settingsKey = "CompareAllRows",
     .control = "chkAllRows",
     .caption = "Every row, the equal ones too",
     .tip = "The result holds the equal rows as well, each with the status equal.",
     .set = SetComparisonFlag<AllRows>,
     .text = ComparisonFlagText<AllRows>},
    {.flag = "--pair",
     .valueName = "A_COLUMN=B_COLUMN",
     .repeatable = true,
     .help = R"(  --pair A_COLUMN=B_COLUMN
                          with --compare: compare these two columns, whatever their
                          names (give it once per pair). A name that its table lacks
                          is refused before anything is written
)",
     .settingsKey = "",
     .control = "",
     .caption = "",
     .tip = "",
     .set = AddPair,
     .text = nullptr,
     .values = PairValues},
    {.flag = "--ignore-column",
     .valueName = "NAME",
     .repeatable = true,
     .help = R"(  --ignore-column NAME    with --compare: leave the column NAME of either table out
                          (give it once per column); a name neither table has is
                          refused
)",
     .settingsKey = "",
     .control = "",
     .caption = "",
     .tip = "",
     .set = AddIgnoredColumn,
     .text = nullptr,
     .values = IgnoredColumnValues},
    {.flag = "--values-ignore-case",
     .valueName = "",
     .repeatable = false,
     .help = R"(  --values-ignore-case    with --compare: texts are equal whatever the case of their
                          letters, as --ignore-case matches keys
)",
     .settingsKey = "CompareValuesIgnoreCase",
     .control = "chkValuesIgnoreCase",
     .caption = "Values: ignore letter case",
     .tip = "Texts are equal whatever the case of their letters.",
     .set = SetComparisonFlag<ValuesIgnoreCase>,
     .text = ComparisonFlagText<ValuesIgnoreCase>},
    {.flag = "--values-trim",
     .valueName = "",
     .repeatable = false,
     .help = R"(  --values-trim           with --compare: texts are equal whatever spaces and tabs
                          stand at their ends, as --trim-keys matches keys (a text of
                          blanks only is empty)
)",
     .settingsKey = "CompareValuesTrim",
     .control = "chkValuesTrim",
     .caption = "Values: ignore end blanks",
     .tip = "Texts are equal whatever spaces and tabs stand at their ends.",
     .set = SetComparisonFlag<ValuesTrim>,
     .text = ComparisonFlagText<ValuesTrim>},
    {.flag = "--tolerance",
     .valueName = "N",
     .repeatable = true,
     .help = R"(  --tolerance N, --tolerance COLUMN=N
                          with --compare: numbers at most N apart are equal, in every
                          compared column of numbers or in table A's column COLUMN
                          (give it once per column); N is a number of 0 or more
)",
     .settingsKey = "CompareTolerance",
     .control = "txtTolerance",
     .caption = "Numbers equal within:",
     .tip = "Two numbers at most this far apart are equal, in every compared column of numbers; empty: only equal numbers are.",
     .set = AddTolerance,
     .text = ToleranceText,
     .values = ToleranceValues},
    {.flag = "--relative-tolerance",
     .valueName = "",
     .repeatable = false,
     .help = R"(  --relative-tolerance    with --tolerance: N is a fraction of the larger of the two
                          magnitudes (0.01: at most 1% apart)
)",
     .settingsKey = "",
     .control = "",
     .caption = "",
     .tip = "",
     .set = SetComparisonFlag<RelativeTolerance>,
     .text = ComparisonFlagText<RelativeTolerance>},
}};

}  // namespace

// Gives the whole table, in its order, which is the order the help texts are printed in.
std::span<const JoinOption> JoinOptionTable() { return kOptions; }

const JoinOption* FindJoinOption(std::string_view flag) {
  // The flag is matched exactly, with both dashes; nullptr when no entry has it.
  const auto found =
      std::find_if(kOptions.begin(), kOptions.end(), [&](const JoinOption& o) { return o.flag == flag; });
  return found == kOptions.end() ? nullptr : &*found;
}

const JoinOption* FindJoinOptionOfControl(std::string_view control) {
  // Many entries have an empty control, and an empty search would match the first of them. Nothing
  // is returned for it instead. Where two entries share a control, as --join and --compare share
  // cboKind, the earlier one, --join, is found.
  if (control.empty()) return nullptr;
  const auto found =
      std::find_if(kOptions.begin(), kOptions.end(), [&](const JoinOption& o) { return o.control == control; });
  return found == kOptions.end() ? nullptr : &*found;
}

// Rewrites each whole option flag in a message as the caption of its window control in curly
// quotes, without a trailing colon. "Not with --join or --merge-keys" becomes "Not with “Join
// kind” or “One merged key column”". Other text is copied unchanged.
std::string InWindowWords(std::string_view text) {
  const auto flagLetter = [](char c) { return (c >= 'a' && c <= 'z') || c == '-'; };
  std::string words;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t flag = text.find("--", at);
    // Only a whole flag: not the end of a longer one, nor of a word.
    if (flag == std::string_view::npos) break;
    std::size_t end = flag + 2;
    while (end < text.size() && flagLetter(text[end])) ++end;
    // A flag runs over lower-case letters and hyphens only, so "--join," stops before the comma
    // and "--Join" names nothing. A flag no entry has, such as --preview, is copied as it stands.
    const JoinOption* option = (flag > 0 && flagLetter(text[flag - 1])) ? nullptr : FindJoinOption(text.substr(flag, end - flag));
    words += text.substr(at, flag - at);
    // Options with no control, such as --column-a, --pair or --relative-tolerance, have no caption
    // to show and keep their flags.
    if (option && !option->control.empty()) {
      std::string_view caption = option->caption;
      // "Join kind:" becomes “Join kind”; a colon inside a caption, as in --compare's, stays.
      if (caption.ends_with(':')) caption.remove_suffix(1);
      words += "“" + std::string(caption) + "”";
    } else {
      words += text.substr(flag, end - flag);
    }
    at = end;
  }
  // The text after the last flag, or the whole text when it has no "--", is appended here.
  if (at < text.size()) words += text.substr(at);
  return words;
}

// This is the text a fresh JoinDefinition gives for the option; options with no text function give
// the empty text.
std::string DefaultText(const JoinOption& option) { return option.text ? option.text(JoinDefinition{}) : std::string(); }

std::vector<std::string> OptionValues(const JoinOption& option, const JoinDefinition& definition) {
  // A values function, where there is one, lists every value given, such as every tolerance.
  // Otherwise the single text is listed only when it differs from a fresh definition's, so a flag
  // left at its default is not listed.
  if (option.values) return option.values(definition);
  std::string text = option.text(definition);
  if (text == DefaultText(option)) return {};
  return {std::move(text)};
}

}  // namespace varnolt::join
