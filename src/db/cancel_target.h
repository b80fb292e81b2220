#pragma once

#include <mutex>

#include "db/odbc_api.h"

namespace varnolt::db::odbc {

// The statement a connection works on at this moment, executing it or fetching its rows,
// so that another thread can ask the driver to stop it: a server may do a query's work
// (counting, sorting) at its first fetch rather than when it is executed.
class CancelTarget {
 public:
  // Asks the driver to stop the statement being worked on; does nothing when none is. The
  // mutex keeps the statement alive while the driver is asked.
  void cancel() noexcept {
    std::lock_guard lock(mutex_);
    if (working_ != SQL_NULL_HSTMT) SQLCancel(working_);
  }

  // Marks a statement as the one being worked on for its lifetime.
  class Working {
   public:
    Working(CancelTarget& target, SQLHSTMT statement) : target_(target) {
      std::lock_guard lock(target_.mutex_);
      target_.working_ = statement;
    }
    ~Working() {
      std::lock_guard lock(target_.mutex_);
      target_.working_ = SQL_NULL_HSTMT;
    }
    Working(const Working&) = delete;
    Working& operator=(const Working&) = delete;

   private:
    CancelTarget& target_;
  };

 private:
  std::mutex mutex_;
  SQLHSTMT working_ = SQL_NULL_HSTMT;
};

}  // namespace varnolt::db::odbc
