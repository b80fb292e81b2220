#pragma once

#include <atomic>
#include <functional>
#include <future>
#include <string>

#include "db/cancel_when.h"
#include "db/odbc_connection.h"
#include "db/recordset.h"

namespace varnolt::db {

// A query that a session runs on a thread of its own while the caller goes on, so that a
// server runs two statements of one run at once. `read` takes its rows on that thread.
// While the query runs, `stop` is asked as CancelWhen asks it; leaving before wait()
// returned (an error or a stop on the caller's side) cancels the query and waits for
// its end. The session must outlive this object and run nothing else meanwhile.
class QueryBeside {
 public:
  QueryBeside(OdbcConnection& session, std::string sql, std::function<void(Recordset&)> read,
              std::function<bool()> stop);
  ~QueryBeside();
  QueryBeside(const QueryBeside&) = delete;
  QueryBeside& operator=(const QueryBeside&) = delete;

  // Whether the query has ended within `wait`.
  bool endedWithin(std::chrono::milliseconds wait) const;
  // Waits for the query's end; rethrows what it failed with.
  void wait();
  OdbcConnection& session() { return session_; }

 private:
  OdbcConnection& session_;
  std::atomic<bool> abandoned_{false};
  CancelWhen cancel_;
  std::future<void> done_;
};

}  // namespace varnolt::db
