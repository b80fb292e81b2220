#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/join_kind.h"
#include "core/join_options.h"
#include "core/login.h"
#include "db/value_mode.h"
#include "ui/list_box.h"
#include "ui/page_pointer.h"

namespace varnolt::ui {

// What the page chooses besides the tables and fields of its four lists; the defaults
// are the join of one field in each table, every column as text, through the staging file.
struct JoinChoices {
  core::JoinKind kind = core::JoinKind::Full;
  core::JoinOptions options;
  db::ValueMode values = db::ValueMode::Text;
  bool inServer = false;
  // The schema that list1 (list3) shows; empty for the login's own.
  std::string ownerA;
  std::string ownerB;
  // The login list3 shows the tables of, when it is not the page's.
  std::optional<core::Login> loginB;
  // Every key field of each side, the one selected in list2 (list4) first; empty gives
  // that one alone.
  std::vector<std::string> keyFieldsA;
  std::vector<std::string> keyFieldsB;

  // Whether list1 (list3) shows the tables the result is written among.
  bool list1HoldsOwnTables() const { return ownerA.empty(); }
  bool list3HoldsOwnTables() const { return ownerB.empty() && !loginB; }
};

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

  // True once the page is closing: a run in progress stops.
  virtual bool closing() const { return false; }
};

}  // namespace varnolt::ui
