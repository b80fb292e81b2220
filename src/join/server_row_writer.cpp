#include "join/server_row_writer.h"

#include <chrono>
#include <span>

#include "core/procedure_trap.h"
#include "db/db_error.h"
#include "oracle/oracle_connection.h"

namespace varnolt::join {
namespace {

constexpr auto kWaitStep = std::chrono::milliseconds(1);

bool TurnAutoCommitOff(db::OdbcConnection& connection) {
  try {
    connection.setAutoCommit(false);
    return true;
  } catch (...) {
    return false;
  }
}

// SQLSTATE class 08: the connection itself failed, so no later row can succeed.
bool IsConnectionLoss(const db::DbError& error) { return error.sqlState().rfind("08", 0) == 0; }

void RollBackQuietly(db::OdbcConnection& connection) {
  try {
    connection.rollback();
  } catch (...) {
    // A session that cannot roll back fails its next statement, which is reported.
  }
}

}  // namespace

ServerRowWriter::ServerRowWriter(db::OdbcConnection& first, const core::Login& login, std::string insertSql,
                                 int columnCount)
    : insertSql_(std::move(insertSql)), columnCount_(columnCount) {
  std::vector<Session> sessions = {{&first, TurnAutoCommitOff(first)}};
  try {
    second_ = std::make_unique<db::OdbcConnection>(oracle::OpenOracle(login));
    sessions.push_back({second_.get(), TurnAutoCommitOff(*second_)});
  } catch (...) {
    // One session writes every row.
  }
  for (const Session& session : sessions) threads_.emplace_back([this, session] { serve(session); });
}

ServerRowWriter::~ServerRowWriter() { stop(); }

void ServerRowWriter::write(std::vector<db::Value> values, core::ThrottledYield& yield) {
  std::unique_lock lock(mutex_);
  while (pending_.size() >= threads_.size()) {
    changed_.wait_for(lock, kWaitStep);
    lock.unlock();
    yield();
    lock.lock();
  }
  pending_.push_back(std::move(values));
  lock.unlock();
  changed_.notify_all();
}

void ServerRowWriter::finish(core::ThrottledYield& yield) {
  std::unique_lock lock(mutex_);
  while (!pending_.empty() || busy_ > 0) {
    changed_.wait_for(lock, kWaitStep);
    lock.unlock();
    yield();
    lock.lock();
  }
  lock.unlock();
  stop();
  std::lock_guard guard(mutex_);
  if (unwritten_ > 0) {
    rejections_.push_back("The connection to the server was lost: " + std::to_string(unwritten_) +
                          " rows were not written.");
    unwritten_ = 0;
  }
}

bool ServerRowWriter::connectionLost() {
  std::lock_guard lock(mutex_);
  return connectionLost_;
}

std::vector<std::string> ServerRowWriter::takeRejections() {
  std::lock_guard lock(mutex_);
  return std::exchange(rejections_, {});
}

void ServerRowWriter::stop() {
  {
    std::lock_guard lock(mutex_);
    closing_ = true;
  }
  changed_.notify_all();
  for (std::thread& thread : threads_) {
    if (thread.joinable()) thread.join();
  }
  if (second_) second_->close();
}

void ServerRowWriter::serve(Session session) {
  for (;;) {
    std::vector<db::Value> batch;
    {
      std::unique_lock lock(mutex_);
      changed_.wait(lock, [this] { return closing_ || !pending_.empty(); });
      if (pending_.empty()) return;
      batch = std::move(pending_.front());
      pending_.pop_front();
      ++busy_;
    }
    std::vector<std::string> rejected = send(session, batch);
    {
      std::lock_guard lock(mutex_);
      --busy_;
      rejections_.insert(rejections_.end(), rejected.begin(), rejected.end());
    }
    changed_.notify_all();
  }
}

std::vector<std::string> ServerRowWriter::send(const Session& session, const std::vector<db::Value>& values) {
  db::OdbcConnection& server = *session.connection;
  const auto width = static_cast<std::size_t>(columnCount_);
  const auto dropRows = [&](std::size_t rows) {
    std::lock_guard lock(mutex_);
    unwritten_ += rows;
  };
  if (connectionLost()) {
    dropRows(values.size() / width);
    return {};
  }
  if (session.batches) {
    try {
      server.executeBatch(insertSql_, columnCount_, values);
      server.commit();
      return {};
    } catch (...) {
      RollBackQuietly(server);
    }
  }
  std::vector<std::string> rejected;
  const std::span<const db::Value> all(values);
  for (std::size_t start = 0; start + width <= all.size(); start += width) {
    try {
      server.executeBatch(insertSql_, columnCount_, all.subspan(start, width));
      if (session.batches) server.commit();
    } catch (const db::DbError& error) {
      if (IsConnectionLoss(error)) {
        bool first = false;
        {
          std::lock_guard lock(mutex_);
          first = !std::exchange(connectionLost_, true);
        }
        if (first) rejected.push_back(error.what());
        dropRows((all.size() - start) / width);
        return rejected;
      }
      if (session.batches) RollBackQuietly(server);
      rejected.push_back(error.what());
    } catch (...) {
      if (session.batches) RollBackQuietly(server);
      rejected.push_back(core::DescribeFailure(std::current_exception()));
    }
  }
  return rejected;
}

}  // namespace varnolt::join
