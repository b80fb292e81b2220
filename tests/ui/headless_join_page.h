#pragma once

#include <deque>
#include <string>
#include <vector>

#include <chrono>
#include <functional>

#include "core/yield.h"
#include "join/join_run.h"
#include "ui/join_page.h"
#include "ui/start_joining.h"
#include "support/standin.h"

namespace varnolt::test {

// A list box that is a list of texts with one selectable entry.
class EntryList final : public ui::ListBox {
 public:
  int count() const override { return static_cast<int>(entries.size()); }
  std::string text(int index) const override { return entries.at(static_cast<std::size_t>(index)); }
  void addItem(const std::string& text) override { entries.push_back(text); }
  void removeItem(int index) override { entries.erase(entries.begin() + index); }
  void clear() override {
    entries.clear();
    selected = -1;
  }
  int selectedIndex() const override { return selected; }

  // Adds the entry and selects it.
  void select(const std::string& text) {
    entries.push_back(text);
    selected = count() - 1;
  }

  std::vector<std::string> entries;
  int selected = -1;
};

// The join page without widgets: lists of texts, a scripted suffix, and a record of
// every progress value and pointer the run set.
class HeadlessJoinPage final : public ui::JoinPage {
 public:
  ui::ListBox& list1() override { return tables1; }
  ui::ListBox& list2() override { return fields1; }
  ui::ListBox& list3() override { return tables2; }
  ui::ListBox& list4() override { return fields2; }
  // The next scripted suffix, or the text "1" the page starts with.
  std::string suffixText() const override {
    if (suffixes.empty()) return "1";
    std::string next = suffixes.front();
    suffixes.pop_front();
    return next;
  }
  void setProgress(double percent) override { progress.push_back(percent); }
  void setPointer(ui::Pointer pointer) override { pointers.push_back(pointer); }
  core::Login login() override { return StandinLogin(); }
  ui::JoinChoices choices() const override { return chosen; }
  bool closing() const override { return closed; }

  // Chooses a table and its join field in both panes.
  void choose(const std::string& tableA, const std::string& fieldA, const std::string& tableB,
              const std::string& fieldB) {
    tables1.select(tableA);
    fields1.select(fieldA);
    tables2.select(tableB);
    fields2.select(fieldB);
  }

  EntryList tables1, fields1, tables2, fields2;
  ui::JoinChoices chosen;  // the further choices, none changed unless a test changes them
  mutable std::deque<std::string> suffixes;
  std::vector<double> progress;
  std::vector<ui::Pointer> pointers;
  bool closed = false;  // the user has closed the page
};

// Runs "Start Joining" on the page with a yield that lets no window events run.
inline join::JoinOutcome RunHeadless(HeadlessJoinPage& page, core::Dialogs& dialogs, const std::string& stagingPath,
                                     std::function<void(join::JoinStage)> stageEnded = {}) {
  core::NoEvents events;
  return ui::StartJoining(page, dialogs, events, stagingPath, std::move(stageEnded));
}

}  // namespace varnolt::test
