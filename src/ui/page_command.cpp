/*
 * Turns the join page into a reproducible command line. PageCommandLine takes the snapshot's
 * definition without passwords, LastWrittenJoin substitutes the table a run wrote when the same
 * command comes back, and CopiedCommand refuses exactly when Start Joining would before quoting
 * the words for a shell.
 */
#include "ui/page_command.h"

#include "core/shell_words.h"
#include "ui/start_joining.h"

namespace varnolt::ui {

join::JoinCommandLine PageCommandLine(const join::PageSnapshot& snapshot, const std::string& suffix) {
  join::JoinCommandLine command;
  // The password is left empty so it never appears in the copied text.
  command.login = {snapshot.login.serviceId, snapshot.login.user, {}};
  command.definition = join::JoinPageModel::RequestDefinition(snapshot);
  // The second login's password is blanked for the same reason.
  if (command.definition.loginB) command.definition.loginB->password.clear();
  command.suffix = suffix;
  return command;
}

void LastWrittenJoin::ran(const join::JoinCommandLine& started, const join::JoinOutcome& outcome) {
  // A run that wrote nothing keeps the join remembered before it.
  if (!outcome.written()) return;
  written_ = started;
  result_ = outcome.resultName;
}

join::JoinCommandLine LastWrittenJoin::named(join::JoinCommandLine command) const {
  if (written_ && command == *written_) {
    command.result = result_;
    command.overwrite = true;
  }
  return command;
}

std::optional<std::string> CopiedCommand(JoinPage& page, core::Dialogs& dialogs, const LastWrittenJoin& last,
                                         const std::string& program) {
  const join::PageSnapshot snapshot = SnapshotOf(page);
  // An empty refusal means the join would start.
  if (const std::string refused = StartRefusal(snapshot, page); !refused.empty()) {
    dialogs.showMessage(refused);
    return std::nullopt;
  }
  std::vector<std::string> words{program};
  for (std::string& argument : join::CommandArguments(last.named(PageCommandLine(snapshot, page.suffixText()))))
    words.push_back(std::move(argument));
  return core::ShellLine(words);
}

}  // namespace varnolt::ui
