#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "core/login.h"
#include "core/yield.h"
#include "db/odbc_connection.h"
#include "db/value.h"
#include "join/join_report.h"
#include "join/step_failure.h"

namespace varnolt::join {

// Writes batches of rows into one server table: each batch is one execution with
// parameter arrays and one commit. A batch the server refuses is undone and its rows go
// one at a time, so that each rejected row is known and every other row is written.
// Only a row's own values make a rejected row; any other error (the table gone, a
// privilege taken away, a full tablespace, the connection lost) fails the whole write:
// the writer stops sending and keeps the server's first message about it.
class ServerRowWriter {
 public:
  // first: the run's own connection, used by the writer until finish() returns or the
  // writer is gone. insertSql: one row's INSERT with columnCount parameters. kinds: each
  // parameter's kind when the values go typed; empty when all go as text.
  ServerRowWriter(db::OdbcConnection& first, const core::Login& login, std::string insertSql, int columnCount,
                  std::vector<db::ValueKind> kinds = {});
  // Drops the batches not yet taken and waits for the ones being written.
  ~ServerRowWriter();
  ServerRowWriter(const ServerRowWriter&) = delete;
  ServerRowWriter& operator=(const ServerRowWriter&) = delete;

  // Hands over the next batch, row after row; waits, yielding, while the queue is full.
  void write(std::vector<db::Value> values, core::ThrottledYield& yield);
  // Waits, yielding, until a batch handed over is done or the write has failed; false
  // when none is left to wait for.
  bool waitForAnyDone(core::ThrottledYield& yield);
  // Closes the second session and gives the first one back as it was; batches not yet
  // done are dropped.
  void finish();

  // What the server did with one batch.
  struct Done {
    std::size_t rows = 0;                 // rows written or rejected
    std::vector<RejectedRow> rejections;  // row by row
  };
  // The batches done since the last call, in the order of their rows, up to the first
  // batch not done yet.
  std::vector<Done> takeDone();
  // Why the write failed as a whole, once it has.
  using Failure = StepFailure;
  std::optional<Failure> failure();

 private:
  struct Batch {
    std::vector<db::Value> values;
    std::size_t firstRow;  // from 1
  };
  struct Session {
    db::OdbcConnection* connection;
    bool batches;  // false when the server would not turn autocommit off: rows go one by one
  };

  void serve(Session session);
  std::vector<RejectedRow> send(const Session& session, const Batch& batch);
  // Waits until ready() holds, waking at least once per yield interval to yield.
  template <class Ready>
  void waitYielding(std::unique_lock<std::mutex>& lock, core::ThrottledYield& yield, Ready ready);
  void stop() noexcept;

  db::OdbcConnection& first_;
  const bool firstBatches_;
  const std::string insertSql_;
  const int columnCount_;
  const std::vector<db::ValueKind> kinds_;
  std::unique_ptr<db::OdbcConnection> second_;
  std::vector<std::thread> threads_;
  bool stopped_ = false;  // the threads are joined and the sessions given back

  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Batch> pending_;  // at most one batch per session waits here
  std::size_t busy_ = 0;
  bool closing_ = false;
  std::size_t nextRow_ = 1;      // the first row of the next batch handed over
  std::size_t confirmedRow_ = 1;  // the first row not yet taken as done
  std::map<std::size_t, Done> done_;  // batches done, by first row
  std::optional<Failure> failure_;
};

}  // namespace varnolt::join
