#include "db/cancel_when.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace varnolt::db {
namespace {

constexpr std::chrono::milliseconds kInterval{50};

}  // namespace

CancelWhen::CancelWhen(OdbcConnection& connection, std::function<bool()> predicate)
    : watcher_([&connection, predicate = std::move(predicate)](std::stop_token ending) {
        std::mutex mutex;
        std::condition_variable_any wakeUp;
        std::unique_lock lock(mutex);
        for (;;) {
          // Woken early when the watcher is destroyed.
          wakeUp.wait_for(lock, ending, kInterval, [] { return false; });
          if (ending.stop_requested()) return;
          // Kept on while the predicate holds: a cancel that came between two statements
          // reached none, and the next one must not run to its end.
          if (predicate()) connection.cancel();
        }
      }) {}

CancelWhen::~CancelWhen() = default;

}  // namespace varnolt::db
