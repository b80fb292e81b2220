#pragma once

#include <string>

#include "core/login.h"
#include "ui/list_box.h"
#include "ui/page_pointer.h"

namespace varnolt::ui {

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

  // True once the page is closing: a run in progress stops.
  virtual bool closing() const { return false; }
};

}  // namespace varnolt::ui
