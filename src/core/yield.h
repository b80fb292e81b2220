#pragma once

#include <chrono>
#include <cstdint>

namespace varnolt::core {

// Lets pending window events run during long work.
class EventYield {
 public:
  virtual ~EventYield() = default;
  virtual void processEvents() = 0;
};

// Passes a yield on to the event loop at most once per interval, so long loops can
// yield per value without paying for it: most calls only count.
class ThrottledYield {
 public:
  explicit ThrottledYield(EventYield& target, std::chrono::milliseconds interval = std::chrono::milliseconds(15))
      : target_(target), interval_(interval), last_(std::chrono::steady_clock::now()) {}

  void operator()() {
    if (++calls_ % kCallsPerClockRead != 0) return;
    const auto now = std::chrono::steady_clock::now();
    if (now - last_ < interval_) return;
    target_.processEvents();
    last_ = std::chrono::steady_clock::now();
  }

 private:
  static constexpr std::uint32_t kCallsPerClockRead = 64;

  EventYield& target_;
  std::chrono::steady_clock::duration interval_;
  std::chrono::steady_clock::time_point last_;
  std::uint32_t calls_ = 0;
};

}  // namespace varnolt::core
