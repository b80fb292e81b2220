#include "cli/password_input.h"

#include <cerrno>
#include <cstdio>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace varnolt::cli {
namespace {

// Turns the terminal's echo off for its lifetime.
class EchoOff {
 public:
  explicit EchoOff(int descriptor) : descriptor_(descriptor) {
    if (tcgetattr(descriptor_, &saved_) != 0) return;
    termios quiet = saved_;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    quiet.c_lflag |= ECHONL;
    active_ = tcsetattr(descriptor_, TCSAFLUSH, &quiet) == 0;
  }
  ~EchoOff() {
    if (active_) tcsetattr(descriptor_, TCSAFLUSH, &saved_);
  }
  EchoOff(const EchoOff&) = delete;
  EchoOff& operator=(const EchoOff&) = delete;

 private:
  int descriptor_;
  termios saved_{};
  bool active_ = false;
};

void StripLineEnd(std::string& line) {
  if (!line.empty() && line.back() == '\r') line.pop_back();
}

}  // namespace

std::optional<std::string> ReadPasswordLine(std::istream& input) {
  std::string line;
  if (!std::getline(input, line) && line.empty()) return std::nullopt;
  StripLineEnd(line);
  return line;
}

std::optional<std::string> PromptPassword(const std::string& prompt, const std::function<bool()>& stopped) {
  if (!isatty(STDIN_FILENO)) return std::nullopt;
  std::fputs(prompt.c_str(), stderr);
  std::fflush(stderr);
  EchoOff echoOff(STDIN_FILENO);

  // Read a character at a time, waking up now and then, so that Ctrl-C (which only
  // raises a flag) ends the wait and the terminal gets its echo back.
  std::string line;
  for (;;) {
    if (stopped()) return std::nullopt;
    pollfd waiting{STDIN_FILENO, POLLIN, 0};
    const int ready = poll(&waiting, 1, 200);
    if (ready < 0 && errno != EINTR) return std::nullopt;
    if (ready <= 0) continue;
    char character = 0;
    const ssize_t count = read(STDIN_FILENO, &character, 1);
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) return std::nullopt;
    if (count == 0) {  // Ctrl-D: what was typed, maybe nothing
      std::fputc('\n', stderr);
      return line;
    }
    if (character == '\n') break;
    line += character;
  }
  StripLineEnd(line);
  return line;
}

}  // namespace varnolt::cli
