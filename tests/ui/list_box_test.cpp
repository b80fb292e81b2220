/*
 * Checks the two list-box helpers against a list box that is only a vector of strings.
 * ListContains finds a name in any letter case, while RemoveListEntries takes out every entry
 * spelled exactly like the name and keeps other spellings in place.
 */
#include <gtest/gtest.h>

#include <vector>

#include "ui/list_box.h"

namespace varnolt::ui {
namespace {

// A list box that is only a list of texts.
class TextListBox final : public ListBox {
 public:
  explicit TextListBox(std::vector<std::string> entries) : entries_(std::move(entries)) {}
  int count() const override { return static_cast<int>(entries_.size()); }
  // at() throws std::out_of_range for an index outside the list.
  std::string text(int index) const override { return entries_.at(static_cast<std::size_t>(index)); }
  void addItem(const std::string& text) override { entries_.push_back(text); }
  void removeItem(int index) override { entries_.erase(entries_.begin() + index); }
  void clear() override { entries_.clear(); }
  // Always -1: this list box keeps no selection.
  int selectedIndex() const override { return -1; }
  // Lets each case compare the whole remaining list, order included.
  const std::vector<std::string>& entries() const { return entries_; }

 private:
  std::vector<std::string> entries_;
};

TEST(ListBoxHelpers, AskIgnoringCaseButRemoveOnlyTheExactSpelling) {
  struct Case {
    std::vector<std::string> listed;
    std::string name;
    bool contains;
    std::vector<std::string> afterRemoval;
  };
  // Each case gives the list, the name, whether ListContains finds it, and the list after removal.
  // "EMP " with a trailing space matches nothing, so neither helper trims. The third case loses
  // all three EMP entries.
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
    // A fresh list box for each case, so one case's removals never reach the next.
    TextListBox list(c.listed);
    EXPECT_EQ(ListContains(list, c.name), c.contains) << c.name;
    // Removal runs after the check, so ListContains always sees the unchanged list.
    RemoveListEntries(list, c.name);
    EXPECT_EQ(list.entries(), c.afterRemoval) << c.name;
  }
}

}  // namespace
}  // namespace varnolt::ui
