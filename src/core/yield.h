#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <utility>

namespace varnolt::core {

// Lets pending window events run during long work.
class EventYield {
 public:
  virtual ~EventYield() = default;
  virtual void processEvents() = 0;
};

// A yield for a front end with no window events to run meanwhile.
class NoEvents final : public EventYield {
 public:
  void processEvents() override {}
};

// Thrown by a yield when the front end has asked the work to stop.
class WorkStopped : public std::runtime_error {
 public:
  WorkStopped() : std::runtime_error("The run was stopped") {}
};

// Passes a yield on to the event loop at most once per interval, so long loops can
// yield per value without paying for it: most calls only count. Each time it passes
// one on it also asks whether to stop, and throws WorkStopped when so.
class ThrottledYield {
 public:
  static constexpr std::chrono::milliseconds kInterval{15};

  explicit ThrottledYield(EventYield& target, std::chrono::milliseconds interval = kInterval,
                          std::function<bool()> stopRequested = {})
      : target_(target),
        interval_(interval),
        stopRequested_(std::move(stopRequested)),
        last_(std::chrono::steady_clock::now()) {}

  void operator()() {
    if (++calls_ % kCallsPerClockRead != 0) return;
    due();
  }

  // Yields now if an interval has passed since the last yield, whatever the count; for
  // waits that wake once per interval.
  void due() {
    const auto now = std::chrono::steady_clock::now();
    if (now - last_ < interval_) return;
    target_.processEvents();
    last_ = std::chrono::steady_clock::now();
    if (stopRequested_ && stopRequested_()) throw WorkStopped();
  }

 private:
  static constexpr std::uint32_t kCallsPerClockRead = 64;

  EventYield& target_;
  std::chrono::steady_clock::duration interval_;
  std::function<bool()> stopRequested_;
  std::chrono::steady_clock::time_point last_;
  std::uint32_t calls_ = 0;
};

}  // namespace varnolt::core
