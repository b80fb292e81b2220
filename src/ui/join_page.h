#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/login.h"
#include "join/join_definition.h"
#include "ui/list_box.h"
#include "ui/page_pointer.h"

namespace varnolt::ui {

// What the page chooses, as a join definition: each side's schema (the one list1 or list3
// shows; empty for the login's own) and every key field, the one selected in list2
// (list4) first (none gives that one alone); the login list3 shows the tables of when it
// is not the page's; and the further choices. The tables are those selected in list1
// and list3 as the request is made.
using JoinChoices = join::JoinDefinition;

// Whether list1 (list3) shows the tables the result is written among.
inline bool List1HoldsOwnTables(const JoinChoices& choices) { return choices.a.owner.empty(); }
inline bool List3HoldsOwnTables(const JoinChoices& choices) { return choices.b.owner.empty() && !choices.loginB; }

// The join page as "Start Joining" reaches it: its four lists, the duplicate-name
// suffix, the progress bar, the page's pointer and the login. The Qt page implements
// it; tests and the benchmark implement a headless one.
class JoinPage {
 public:
  virtual ~JoinPage() = default;

  virtual ListBox& list1() = 0;  // tables of "Oracle #1"
  virtual ListBox& list2() = 0;  // fields of the table chosen in list1
  virtual ListBox& list3() = 0;  // tables of "Oracle #2"
  virtual ListBox& list4() = 0;  // fields of the table chosen in list3

  // The text added to a duplicate column name, as the user has it now.
  virtual std::string suffixText() const = 0;

  // percent runs from 0 to 100.
  virtual void setProgress(double percent) = 0;
  virtual void setPointer(Pointer pointer) = 0;

  // The login as typed at this moment.
  virtual core::Login login() = 0;

  // The choices as the user has them now.
  virtual JoinChoices choices() const { return {}; }

  // What the user must put right in the choices before a run, in words; empty when
  // nothing.
  virtual std::string refusedChoice() const { return {}; }

  // True once the page is closing: a run in progress stops.
  virtual bool closing() const { return false; }
};

}  // namespace varnolt::ui
