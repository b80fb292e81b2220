#include <gtest/gtest.h>

#include <vector>

#include "join/field_helpers.h"

namespace varnolt::join {
namespace {

// A list box that is only a list of texts.
class TextListBox final : public core::ListBox {
 public:
  explicit TextListBox(std::vector<std::string> entries) : entries_(std::move(entries)) {}
  int count() const override { return static_cast<int>(entries_.size()); }
  std::string text(int index) const override { return entries_.at(static_cast<std::size_t>(index)); }
  void addItem(const std::string& text) override { entries_.push_back(text); }
  void removeItem(int index) override { entries_.erase(entries_.begin() + index); }
  void clear() override { entries_.clear(); }
  int selectedIndex() const override { return -1; }
  const std::vector<std::string>& entries() const { return entries_; }

 private:
  std::vector<std::string> entries_;
};

TEST(NullToDefault, GivesTheDefaultOnlyForTheDatabaseNull) {
  struct Case {
    db::Value value;
    std::string defaultText;
    db::Value expected;
  };
  const std::vector<Case> cases = {
      {std::nullopt, "NULL", "NULL"},
      {std::nullopt, "", ""},
      {"", "NULL", ""},
      {" ", "NULL", " "},
      {"NULL", "", "NULL"},
      {"7", "NULL", "7"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NullToDefault(c.value, c.defaultText), c.expected) << c.value.value_or("<null>");
  }
}

TEST(StripTableQualifier, KeepsWhatFollowsTheFirstDot) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"Table1.DEPTNO", "DEPTNO"}, {"DEPTNO", "DEPTNO"}, {"a.b.c", "b.c"}, {"Table1.", ""},
      {".DEPTNO", "DEPTNO"},       {"", ""},            {"..", "."},       {"Grüße.Straße", "Straße"},
  };
  for (const auto& [name, expected] : cases) EXPECT_EQ(StripTableQualifier(name), expected) << name;
}

TEST(NameListContains, IgnoresCaseOfWholeNames) {
  const std::vector<std::string> names = {"Id", "DEPTNO", "Straße"};
  const std::vector<std::pair<std::string, bool>> cases = {
      {"ID", true},     {"id", true},    {"deptno", true}, {"STRASSE", false},
      {"STRAßE", true}, {"DEPT", false}, {"DEPTNO ", false}, {"", false},
  };
  for (const auto& [name, expected] : cases) EXPECT_EQ(NameListContains(names, name), expected) << name;
  EXPECT_FALSE(NameListContains({}, "ID"));
  EXPECT_FALSE(NameListContains({}, ""));
}

TEST(ListBoxHelpers, AskIgnoringCaseButRemoveOnlyTheExactSpelling) {
  struct Case {
    std::vector<std::string> listed;
    std::string name;
    bool contains;
    std::vector<std::string> afterRemoval;
  };
  const std::vector<Case> cases = {
      {{"EMP", "DEPT"}, "emp", true, {"EMP", "DEPT"}},
      {{"EMP", "DEPT"}, "EMP", true, {"DEPT"}},
      {{"EMP", "DEPT", "EMP", "EMP"}, "EMP", true, {"DEPT"}},
      {{"EMP", "emp", "Emp"}, "emp", true, {"EMP", "Emp"}},
      {{"DEPT", "EMP"}, "EMP", true, {"DEPT"}},
      {{"EMP", "DEPT"}, "EMP ", false, {"EMP", "DEPT"}},
      {{"EMP", "DEPT"}, "BONUS", false, {"EMP", "DEPT"}},
      {{}, "EMP", false, {}},
  };
  for (const Case& c : cases) {
    TextListBox list(c.listed);
    EXPECT_EQ(ListContains(list, c.name), c.contains) << c.name;
    RemoveListEntries(list, c.name);
    EXPECT_EQ(list.entries(), c.afterRemoval) << c.name;
  }
}

}  // namespace
}  // namespace varnolt::join
