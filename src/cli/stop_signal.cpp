#include "cli/stop_signal.h"

#include <atomic>
#include <csignal>

namespace varnolt::cli {
namespace {

std::atomic<int> caughtSignal{0};
static_assert(std::atomic<int>::is_always_lock_free, "read and written from a signal handler");

void NoteSignal(int number) {
  int none = 0;
  caughtSignal.compare_exchange_strong(none, number);
}

}  // namespace

void CatchStopSignals() {
  struct sigaction action {};
  action.sa_handler = NoteSignal;
  sigemptyset(&action.sa_mask);
  // System calls the signal interrupts are restarted, so the drivers never see EINTR.
  action.sa_flags = SA_RESTART;
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

bool StopRequested() { return caughtSignal.load() != 0; }

int StopExitStatus() {
  const int number = caughtSignal.load();
  return number == 0 ? 0 : 128 + number;
}

}  // namespace varnolt::cli
