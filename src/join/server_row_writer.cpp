// Why the writer has threads of its own: the server runs one insert after another
// within a session, and the driver sends each row of a parameter array as an insert of
// its own, so one session leaves the server mostly waiting on the network. A second
// session writing side by side nearly halves the server write (bench/RESULTS.md). Each
// session runs on a thread; the caller's thread only reads the rows, hands batches over
// and keeps the window responsive while it waits for room in the queue.

#include "join/server_row_writer.h"

#include <span>

#include "join/run_trap.h"
#include "db/db_error.h"
#include "oracle/oracle_connection.h"
#include "oracle/server_error.h"

namespace varnolt::join {
namespace {

bool TurnAutoCommitOff(db::OdbcConnection& connection) {
  try {
    connection.setAutoCommit(false);
    return true;
  } catch (...) {
    return false;
  }
}

void RollBackQuietly(db::OdbcConnection& connection) {
  try {
    connection.rollback();
  } catch (...) {
    // A session that cannot roll back fails its next statement, which is reported.
  }
}

}  // namespace

ServerRowWriter::ServerRowWriter(db::OdbcConnection& first, const core::Login& login, std::string insertSql,
                                 int columnCount, std::vector<db::ValueKind> kinds)
    : first_(first),
      firstBatches_(TurnAutoCommitOff(first)),
      insertSql_(std::move(insertSql)),
      columnCount_(columnCount),
      kinds_(std::move(kinds)) {
  std::vector<Session> sessions = {{&first, firstBatches_}};
  try {
    second_ = std::make_unique<db::OdbcConnection>(oracle::OpenOracle(login));
    sessions.push_back({second_.get(), TurnAutoCommitOff(*second_)});
  } catch (...) {
    // One session writes every row.
  }
  try {
    for (const Session& session : sessions) threads_.emplace_back([this, session] { serve(session); });
  } catch (...) {
    stop();
    throw;
  }
}

ServerRowWriter::~ServerRowWriter() {
  {
    std::lock_guard lock(mutex_);
    pending_.clear();
  }
  stop();
}

template <class Ready>
void ServerRowWriter::waitYielding(std::unique_lock<std::mutex>& lock, core::ThrottledYield& yield, Ready ready) {
  while (!ready()) {
    changed_.wait_for(lock, core::ThrottledYield::kInterval);
    lock.unlock();
    yield.due();
    lock.lock();
  }
}

void ServerRowWriter::write(std::vector<db::Value> values, core::ThrottledYield& yield) {
  std::unique_lock lock(mutex_);
  waitYielding(lock, yield, [this] { return pending_.size() < threads_.size(); });
  if (failure_) return;
  const std::size_t firstRow = nextRow_;
  nextRow_ += values.size() / static_cast<std::size_t>(columnCount_);
  pending_.push_back({std::move(values), firstRow});
  lock.unlock();
  changed_.notify_all();
}

bool ServerRowWriter::waitForAnyDone(core::ThrottledYield& yield) {
  std::unique_lock lock(mutex_);
  if (failure_ || (pending_.empty() && busy_ == 0)) return false;
  const std::size_t doneBefore = done_.size();
  waitYielding(lock, yield, [&] { return failure_ || done_.size() != doneBefore || (pending_.empty() && busy_ == 0); });
  return true;
}

void ServerRowWriter::finish() { stop(); }

std::vector<ServerRowWriter::Done> ServerRowWriter::takeDone() {
  std::lock_guard lock(mutex_);
  std::vector<Done> taken;
  for (auto next = done_.find(confirmedRow_); next != done_.end(); next = done_.find(confirmedRow_)) {
    confirmedRow_ += next->second.rows;
    taken.push_back(std::move(next->second));
    done_.erase(next);
  }
  return taken;
}

std::optional<ServerRowWriter::Failure> ServerRowWriter::failure() {
  std::lock_guard lock(mutex_);
  return failure_;
}

void ServerRowWriter::stop() noexcept {
  if (std::exchange(stopped_, true)) return;
  {
    std::lock_guard lock(mutex_);
    closing_ = true;
  }
  changed_.notify_all();
  for (std::thread& thread : threads_) {
    if (thread.joinable()) thread.join();
  }
  if (second_) second_->close();
  if (firstBatches_) {
    try {
      first_.setAutoCommit(true);
    } catch (...) {
      // A session that lost its server fails its next statement, which is reported.
    }
  }
}

void ServerRowWriter::serve(Session session) {
  for (;;) {
    Batch batch;
    {
      std::unique_lock lock(mutex_);
      changed_.wait(lock, [this] { return closing_ || !pending_.empty(); });
      if (pending_.empty()) return;
      batch = std::move(pending_.front());
      pending_.pop_front();
      ++busy_;
    }
    std::vector<RejectedRow> rejected = send(session, batch);
    {
      std::lock_guard lock(mutex_);
      --busy_;
      // A failed write confirms nothing more: its rows did not all reach the server.
      if (!failure_) {
        done_[batch.firstRow] = {batch.values.size() / static_cast<std::size_t>(columnCount_), std::move(rejected)};
      }
    }
    changed_.notify_all();
  }
}

std::vector<RejectedRow> ServerRowWriter::send(const Session& session, const Batch& batch) {
  db::OdbcConnection& server = *session.connection;
  const std::vector<db::Value>& values = batch.values;
  const auto width = static_cast<std::size_t>(columnCount_);
  const oracle::Dialect dialect = oracle::DialectOf(server.serverInfo());
  const auto fail = [this, dialect] {
    std::lock_guard lock(mutex_);
    if (!failure_) failure_ = RunTrap::FailureOf(JoinStep::WriteRows, std::current_exception(), dialect);
    pending_.clear();
  };
  if (failure()) return {};
  if (session.batches) {
    try {
      server.executeBatch(insertSql_, columnCount_, values, kinds_);
      server.commit();
      return {};
    } catch (...) {
      RollBackQuietly(server);
    }
  }
  std::vector<RejectedRow> rejected;
  const std::span<const db::Value> all(values);
  for (std::size_t start = 0; start + width <= all.size(); start += width) {
    try {
      server.executeBatch(insertSql_, columnCount_, all.subspan(start, width), kinds_);
      if (session.batches) server.commit();
    } catch (const db::DbError& error) {
      if (oracle::KindOf(error, dialect) != oracle::ServerErrorKind::RowData) {
        fail();
        return rejected;
      }
      if (session.batches) RollBackQuietly(server);
      const auto row = all.subspan(start, width);
      rejected.push_back({batch.firstRow + start / width, error.what(), {row.begin(), row.end()}});
    } catch (...) {
      fail();
      return rejected;
    }
  }
  return rejected;
}

}  // namespace varnolt::join
