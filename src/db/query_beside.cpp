#include "db/query_beside.h"

namespace varnolt::db {

QueryBeside::QueryBeside(OdbcConnection& session, std::string sql, std::function<void(Recordset&)> read,
                         std::function<bool()> stop)
    : session_(session),
      cancel_(session, [this, stop = std::move(stop)] { return abandoned_.load() || stop(); }),
      done_(std::async(std::launch::async, [&session, sql = std::move(sql), read = std::move(read)] {
        const auto rows = session.query(sql);
        read(*rows);
      })) {}

QueryBeside::~QueryBeside() {
  if (!done_.valid()) return;
  abandoned_ = true;
  done_.wait();
}

bool QueryBeside::endedWithin(std::chrono::milliseconds wait) const {
  return !done_.valid() || done_.wait_for(wait) == std::future_status::ready;
}

void QueryBeside::wait() { done_.get(); }

}  // namespace varnolt::db
