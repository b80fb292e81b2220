#pragma once

#include <functional>
#include <thread>

#include "db/odbc_connection.h"

namespace varnolt::db {

// Cancels a connection's long statements once a condition holds: while it lives, a thread
// asks the predicate every 50 ms and, while it is true, cancels the statement the
// connection is executing, so a stop need not wait for the server to finish. Every
// statement run while the predicate holds is cancelled: clean up on that connection only
// after the watcher has ended. The predicate must be safe to call from another thread;
// the connection must outlive the watcher and stay where it is.
class CancelWhen {
 public:
  CancelWhen(OdbcConnection& connection, std::function<bool()> predicate);
  ~CancelWhen();  // stops and joins the thread
  CancelWhen(const CancelWhen&) = delete;
  CancelWhen& operator=(const CancelWhen&) = delete;

 private:
  std::jthread watcher_;
};

}  // namespace varnolt::db
