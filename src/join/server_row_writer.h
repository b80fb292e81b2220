#pragma once

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/login.h"
#include "core/yield.h"
#include "db/odbc_connection.h"
#include "db/value.h"

namespace varnolt::join {

// Writes rows into one server table in batches: each batch is one execution with
// parameter arrays and one commit. A batch the server refuses is undone and its rows go
// one at a time, so that each rejected row is known and every other row is written.
//
// The server runs one insert after another within a session, so the writer opens a
// second session when the server grants one and the two write batches side by side.
// The sessions run on threads of their own; the caller's thread only hands batches over
// and yields to the event loop while it waits.
//
// When the connection to the server is lost, the writer stops sending: the loss is
// reported once, with the number of rows not written, instead of once per row.
class ServerRowWriter {
 public:
  // first: the run's own connection, used by the writer until finish() returns.
  // insertSql: one row's INSERT with columnCount parameters.
  ServerRowWriter(db::OdbcConnection& first, const core::Login& login, std::string insertSql, int columnCount);
  ~ServerRowWriter();
  ServerRowWriter(const ServerRowWriter&) = delete;
  ServerRowWriter& operator=(const ServerRowWriter&) = delete;

  // Hands over one batch, row after row; waits while every session is busy.
  void write(std::vector<db::Value> values, core::ThrottledYield& yield);
  // Waits until every batch handed over is written, and closes the second session.
  void finish(core::ThrottledYield& yield);
  // The server's messages for the rows it rejected since the last call, in no set order.
  std::vector<std::string> takeRejections();

 private:
  struct Session {
    db::OdbcConnection* connection;
    bool batches;  // false when the server would not turn autocommit off: rows go one by one
  };

  void serve(Session session);
  std::vector<std::string> send(const Session& session, const std::vector<db::Value>& values);
  bool connectionLost();
  void stop();

  const std::string insertSql_;
  const int columnCount_;
  std::unique_ptr<db::OdbcConnection> second_;
  std::vector<std::thread> threads_;

  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::vector<db::Value>> pending_;
  std::size_t busy_ = 0;
  bool closing_ = false;
  std::vector<std::string> rejections_;
  bool connectionLost_ = false;
  std::size_t unwritten_ = 0;  // rows dropped once the connection was lost
};

}  // namespace varnolt::join
