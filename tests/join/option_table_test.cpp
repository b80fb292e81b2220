#include <gtest/gtest.h>

#include "join/option_table.h"

namespace varnolt::join {
namespace {

// What each option is to the window: its control and the key a settings file written
// before holds it under, with the text the window shows before it remembers anything.
struct Remembered {
  const char* flag;
  const char* control;
  const char* settingsKey;
  const char* defaultText;
};

class RememberedOptionTest : public ::testing::TestWithParam<Remembered> {};

TEST_P(RememberedOptionTest, KeepsItsControlKeyAndDefault) {
  const Remembered& r = GetParam();
  const JoinOption* option = FindJoinOption(r.flag);
  ASSERT_NE(option, nullptr);
  EXPECT_EQ(option->control, r.control);
  EXPECT_EQ(option->settingsKey, r.settingsKey);
  EXPECT_EQ(DefaultText(*option), r.defaultText);
  EXPECT_EQ(FindJoinOptionOfControl(r.control), option);
}

INSTANTIATE_TEST_SUITE_P(
    Window, RememberedOptionTest,
    ::testing::Values(Remembered{"--join", "cboKind", "JoinKind", "full"},
                      Remembered{"--indicator", "chkWhichSide", "WhichSideColumn", ""},
                      Remembered{"--merge-keys", "chkMergeKeys", "MergeKeys", "0"},
                      Remembered{"--ignore-case", "chkIgnoreCase", "IgnoreCase", "0"},
                      Remembered{"--trim-keys", "chkTrimKeys", "TrimKeys", "0"},
                      Remembered{"--ignore-leading-zeros", "chkLeadingZeros", "IgnoreLeadingZeros", "0"},
                      Remembered{"--nulls-match", "chkNullsMatch", "NullsMatch", "0"},
                      Remembered{"--in-server", "chkInServer", "JoinInServer", "0"},
                      Remembered{"--keep-types", "chkKeepTypes", "KeepColumnTypes", "0"},
                      Remembered{"--expect", "cboExpect", "StopIfKeysRepeat", ""},
                      Remembered{"--all-rows", "chkAllRows", "CompareAllRows", "0"},
                      Remembered{"--values-ignore-case", "chkValuesIgnoreCase", "CompareValuesIgnoreCase", "0"},
                      Remembered{"--values-trim", "chkValuesTrim", "CompareValuesTrim", "0"},
                      Remembered{"--tolerance", "txtTolerance", "CompareTolerance", ""}),
    [](const ::testing::TestParamInfo<Remembered>& info) { return std::string(info.param.control); });

// An option's text as the window stores it, and one a settings file or command line may
// hold that it does not take.
struct Text {
  const char* flag;
  const char* text;
  bool taken;
};

class OptionTextTest : public ::testing::TestWithParam<Text> {};

// A text taken reads back the same from the definition; one refused leaves the definition as it was.
TEST_P(OptionTextTest, ReadsBackWhatItTookAndLeavesTheDefinitionWhenItRefuses) {
  const Text& t = GetParam();
  const JoinOption& option = *FindJoinOption(t.flag);
  JoinDefinition definition;
  const std::string wrong = option.set(definition, t.text);
  EXPECT_EQ(wrong.empty(), t.taken) << wrong;
  EXPECT_EQ(option.text(definition), t.taken ? std::string(t.text) : DefaultText(option));
}

INSTANTIATE_TEST_SUITE_P(Texts, OptionTextTest,
                         ::testing::Values(Text{"--join", "a-only", true}, Text{"--join", "FULL", false},
                                           Text{"--join", "", false}, Text{"--expect", "many-to-one", true},
                                           Text{"--expect", "", true}, Text{"--expect", "one", false},
                                           Text{"--indicator", "WHERE_FROM", true}, Text{"--keep-types", "1", true},
                                           Text{"--keep-types", "yes", false}, Text{"--nulls-match", "1", true},
                                           Text{"--in-server", "true", false}, Text{"--compare", "1", true},
                                           Text{"--all-rows", "1", true}, Text{"--values-trim", "1", true},
                                           Text{"--values-ignore-case", "1", true}, Text{"--tolerance", "0.5", true},
                                           Text{"--tolerance", "SAL=1e-3", true}, Text{"--tolerance", "-1", false},
                                           Text{"--tolerance", "1; DROP", false}),
                         [](const ::testing::TestParamInfo<Text>& info) {
                           return "Case" + std::to_string(info.index);
                         });

// A flag and the part of the definition it sets.
struct Flag {
  const char* flag;
  bool (*isSet)(const JoinDefinition& definition);
};

class FlagTest : public ::testing::TestWithParam<Flag> {};

// Each flag sets its own part of the definition, and no other flag reads as set.
TEST_P(FlagTest, SetsItsOwnPartOfTheDefinitionAlone) {
  const Flag& f = GetParam();
  const JoinOption& option = *FindJoinOption(f.flag);
  JoinDefinition definition;
  ASSERT_FALSE(f.isSet(definition));
  ASSERT_EQ(option.set(definition, "1"), "");
  EXPECT_TRUE(f.isSet(definition));
  for (const JoinOption& other : JoinOptionTable()) {
    if (&other == &option || !other.valueName.empty() || !other.text) continue;
    EXPECT_EQ(other.text(definition), "0") << other.flag;
  }
  ASSERT_EQ(option.set(definition, "0"), "");
  EXPECT_FALSE(f.isSet(definition));
}

INSTANTIATE_TEST_SUITE_P(
    Flags, FlagTest,
    ::testing::Values(Flag{"--merge-keys", [](const JoinDefinition& s) { return s.options.mergeKeys; }},
                      Flag{"--ignore-case", [](const JoinDefinition& s) { return s.options.matching.ignoreCase; }},
                      Flag{"--trim-keys", [](const JoinDefinition& s) { return s.options.matching.trimKeys; }},
                      Flag{"--ignore-leading-zeros",
                           [](const JoinDefinition& s) { return s.options.matching.ignoreLeadingZeros; }},
                      Flag{"--nulls-match", [](const JoinDefinition& s) { return s.options.matching.nullsMatch; }},
                      Flag{"--in-server", [](const JoinDefinition& s) { return s.inServer; }},
                      Flag{"--keep-types", [](const JoinDefinition& s) { return s.values == db::ValueMode::Typed; }}),
    [](const ::testing::TestParamInfo<Flag>& info) {
      std::string name;
      for (const char c : std::string(info.param.flag)) {
        if (c != '-') name += c;
      }
      return name;
    });

// An option given more than once lists its values in a definition, which the command line
// writes; any other tells its one text. Where the window has a control for one given more
// than once, it remembers the first value as its text.
TEST(JoinOptionTable, AnOptionGivenMoreThanOnceListsItsValuesAndAnyOtherHasAText) {
  for (const JoinOption& option : JoinOptionTable()) {
    EXPECT_EQ(option.values != nullptr, option.repeatable) << option.flag;
    EXPECT_EQ(option.text != nullptr, !option.repeatable || !option.control.empty()) << option.flag;
  }
}

// The comparison is an entry of the kind list: the window remembers it beside the kind.
TEST(JoinOptionTable, TheComparisonIsRememberedAsAnEntryOfTheKindList) {
  const JoinOption& compare = *FindJoinOption("--compare");
  EXPECT_EQ(compare.control, "cboKind");
  EXPECT_EQ(compare.settingsKey, "CompareTables");
  EXPECT_EQ(DefaultText(compare), "0");
  EXPECT_EQ(FindJoinOptionOfControl("cboKind"), FindJoinOption("--join"));
}

// A refusal worded for the command line names in the window the controls it means.
TEST(JoinOptionTable, TheWindowNamesAFlagByItsControlsCaption) {
  const struct {
    const char* text;
    const char* words;
  } cases[] = {
      {"join these tables without --keep-types.", "join these tables without \u201cKeep column types\u201d."},
      {"--values-ignore-case and --ignore-case", "\u201cValues: ignore letter case\u201d and \u201cIgnore letter case\u201d"},
      {"--tolerance names X", "\u201cNumbers equal within\u201d names X"},
      {"--column-a names X; --no-such-flag; a--keep-types", "--column-a names X; --no-such-flag; a--keep-types"},
      {"no flag at all --", "no flag at all --"},
  };
  for (const auto& c : cases) EXPECT_EQ(InWindowWords(c.text), c.words) << c.text;
}

TEST(JoinOptionTable, ColumnsAddUpInTheOrderGiven) {
  JoinDefinition definition;
  for (const char* name : {"ID", "NAME"}) FindJoinOption("--column-a")->set(definition, name);
  FindJoinOption("--column-b")->set(definition, "LOC");
  EXPECT_EQ(definition.options.columnsA, (std::vector<std::string>{"ID", "NAME"}));
  EXPECT_EQ(definition.options.columnsB, std::vector<std::string>{"LOC"});
  EXPECT_TRUE(FindJoinOption("--column-a")->repeatable);
  EXPECT_EQ(FindJoinOption("--column-a")->settingsKey, "");
}

}  // namespace
}  // namespace varnolt::join
