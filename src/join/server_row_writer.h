#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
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
  // writer is gone. insertSql: one row's INSERT with columnCount parameters.
  ServerRowWriter(db::OdbcConnection& first, const core::Login& login, std::string insertSql, int columnCount);
  // Drops the batches not yet taken and waits for the ones being written.
  ~ServerRowWriter();
  ServerRowWriter(const ServerRowWriter&) = delete;
  ServerRowWriter& operator=(const ServerRowWriter&) = delete;

  // Hands over one batch, row after row, whose first row is the firstRow-th of the
  // result (from 1); waits, yielding, while the queue is full.
  void write(std::vector<db::Value> values, std::size_t firstRow, core::ThrottledYield& yield);
  // Waits, yielding, until every batch handed over is written; then closes the second
  // session and gives the first one back as it was.
  void finish(core::ThrottledYield& yield);

  // For each row the server rejected since the last call, which row it was and the
  // server's message; in no set order.
  std::vector<std::string> takeRejections();
  // Why the write failed as a whole, once it has.
  struct Failure {
    std::string text;  // the server's message
    bool connectionLost;
  };
  std::optional<Failure> failure();

 private:
  struct Batch {
    std::vector<db::Value> values;
    std::size_t firstRow;
  };
  struct Session {
    db::OdbcConnection* connection;
    bool batches;  // false when the server would not turn autocommit off: rows go one by one
  };

  void serve(Session session);
  std::vector<std::string> send(const Session& session, const Batch& batch);
  // Waits until done() holds, waking at least once per yield interval to yield.
  template <class Done>
  void waitYielding(std::unique_lock<std::mutex>& lock, core::ThrottledYield& yield, Done done);
  void stop() noexcept;

  db::OdbcConnection& first_;
  const bool firstBatches_;
  const std::string insertSql_;
  const int columnCount_;
  std::unique_ptr<db::OdbcConnection> second_;
  std::vector<std::thread> threads_;
  bool stopped_ = false;  // the threads are joined and the sessions given back

  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Batch> pending_;  // at most one batch per session waits here
  std::size_t busy_ = 0;
  bool closing_ = false;
  std::vector<std::string> rejections_;
  std::optional<Failure> failure_;
};

}  // namespace varnolt::join
