#include "cli/stop_signal.h"

#include <atomic>
#include <csignal>

namespace varnolt::cli {
namespace {

std::atomic<int> caughtSignal{0};
static_assert(std::atomic<int>::is_always_lock_free, "read and written from a signal handler");

constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};

void NoteSignal(int number) {
  int none = 0;
  if (caughtSignal.compare_exchange_strong(none, number)) return;
  // The user asked again: end now, dying of the signal as the shell expects. The signal
  // stays blocked until this handler returns, and then takes its default action.
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  sigaction(number, &fallback, nullptr);
  raise(number);
}

}  // namespace

void CatchStopSignals() {
  struct sigaction action {};
  action.sa_handler = NoteSignal;
  sigemptyset(&action.sa_mask);
  // System calls the signal interrupts are restarted, so the drivers never see EINTR.
  action.sa_flags = SA_RESTART;
  for (int number : kStopSignals) sigaction(number, &action, nullptr);

  // A closed console stream must not end a run between its steps: writes to it fail
  // with EPIPE instead, and the stream only sets its badbit.
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGPIPE, &ignore, nullptr);
}

bool StopRequested() { return caughtSignal.load() != 0; }

int StopExitStatus() {
  const int number = caughtSignal.load();
  return number == 0 ? 0 : 128 + number;
}

}  // namespace varnolt::cli
