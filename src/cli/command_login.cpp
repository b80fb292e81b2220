/*
 * Builds the run's login from the options or the window's saved service identifier and user, with
 * a password from standard input, the secret store or a hidden prompt. CommandLogin must come
 * before CommandLoginB: both read the same input, A's password from its first line and B's from
 * the next.
 */
#include "cli/command_login.h"

#include <unistd.h>

#include "cli/command_failure.h"
#include "cli/password_input.h"
#include "cli/saved_login.h"
#include "cli/stop_signal.h"

namespace varnolt::cli {
namespace {

// noLine and emptyLine: the complaints when standard input lacks the line of this
// login's password, or that line is empty.
std::string Password(const CommandOptions& options, const core::Login& login, std::istream& input,
                     const std::string& noLine, const std::string& emptyLine) {
  // Standard input serves as the password source only when it is not a terminal; a terminal falls
  // through to the hidden prompt below.
  if (options.passwordStdin && !isatty(STDIN_FILENO)) {
    std::optional<std::string> line = ReadPasswordLine(input);
    if (!line) throw CommandFailure(kExitUsage, noLine);
    if (line->empty()) throw CommandFailure(kExitUsage, emptyLine);
    return *line;
  }
  // Only the password stored for this very login: another login's is never sent.
  if (!options.passwordStdin) {
    // With --password-stdin the store is skipped, so a terminal then always prompts, even when a
    // password is stored for this login.
    if (std::optional<std::string> stored = StoredPassword(login.serviceId, login.user)) return *stored;
  }
  // On a terminal the password is typed without being shown, --password-stdin or not.
  std::optional<std::string> typed =
      PromptPassword("Password for " + login.user + " on " + login.serviceId + ": ", StopRequested);
  if (typed && typed->empty()) throw CommandFailure(kExitUsage, "the password typed was empty");
  if (typed) return *typed;
  // A prompt that gave nothing because a stop came ends with the stop's own exit status rather
  // than the usage status.
  if (StopRequested()) throw CommandFailure(StopExitStatus(), "stopped before the password was given");
  throw CommandFailure(kExitUsage,
                       "no password: give it on standard input with --password-stdin, or run from a terminal");
}

}  // namespace

core::Login CommandLogin(const CommandOptions& options, std::istream& input) {
  core::Login login;
  login.serviceId = options.serviceId.value_or(SavedServiceId());
  login.user = options.user.value_or(SavedUser());
  // The saved values stand in only when the option is absent; an option given as an empty text
  // still fails here.
  if (login.serviceId.empty()) throw CommandFailure(kExitUsage, "--sid is missing, and the window has saved none");
  if (login.user.empty()) throw CommandFailure(kExitUsage, "--user is missing, and the window has saved none");
  login.password = Password(options, login, input, "--password-stdin was given, but standard input is empty",
                            "the password on standard input is empty (its first line)");
  return login;
}

std::optional<core::Login> CommandLoginB(const CommandOptions& options, const core::Login& loginA,
                                         std::istream& input) {
  core::Login login;
  login.serviceId = options.serviceIdB.value_or(loginA.serviceId);
  login.user = options.userB.value_or(loginA.user);
  // Naming the same service and user as A, whether given or defaulted, gives no second login, and
  // no second line of standard input is read.
  if (login.serviceId == loginA.serviceId && login.user == loginA.user) return std::nullopt;
  login.password = Password(options, login, input,
                            "--password-stdin was given, but standard input has no second line with the password of " +
                                login.user + " on " + login.serviceId,
                            "the password of " + login.user + " on " + login.serviceId +
                                " on standard input is empty (its second line)");
  return login;
}

}  // namespace varnolt::cli
