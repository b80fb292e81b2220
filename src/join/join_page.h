#pragma once

#include <string>

#include "core/list_box.h"
#include "core/login.h"
#include "core/pointer.h"

namespace varnolt::join {

// The join page as the join run reaches it: its four lists, the duplicate-name suffix,
// the progress bar, the page's pointer and the login. The Qt page implements it;
// tests and the benchmark implement a headless one.
class JoinPage {
 public:
  virtual ~JoinPage() = default;

  virtual core::ListBox& list1() = 0;  // tables of "Oracle #1"
  virtual core::ListBox& list2() = 0;  // fields of the table chosen in list1
  virtual core::ListBox& list3() = 0;  // tables of "Oracle #2"
  virtual core::ListBox& list4() = 0;  // fields of the table chosen in list3

  // The text added to a duplicate column name, as the user has it now.
  virtual std::string suffixText() const = 0;

  // percent runs from 0 to 100.
  virtual void setProgress(double percent) = 0;
  virtual void setPointer(core::Pointer pointer) = 0;

  // The login as typed at this moment.
  virtual core::Login login() = 0;
};

}  // namespace varnolt::join
