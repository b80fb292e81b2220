#pragma once

#include <optional>
#include <string>

#include "core/dialogs.h"
#include "join/join_command_line.h"
#include "join/join_page_model.h"
#include "join/join_run.h"
#include "ui/join_page.h"

namespace varnolt::ui {

// The join "Start Joining" runs from the snapshot (join::JoinPageModel::RequestDefinition)
// as varnolt-join's command line: with the page's login and suffix, its result left to fill in.
join::JoinCommandLine PageCommandLine(const join::PageSnapshot& snapshot, const std::string& suffix);

// The join the page last wrote a table of, so that its command line names that table.
class LastWrittenJoin {
 public:
  // A run that started as `started` ended so: remembered when it wrote its table.
  void ran(const join::JoinCommandLine& started, const join::JoinOutcome& outcome);

  // The command line naming the table last written, and replacing it, when it is that very
  // join: run again, on a schedule say, it writes the table anew. Else as it is.
  join::JoinCommandLine named(join::JoinCommandLine command) const;

 private:
  std::optional<join::JoinCommandLine> written_;
  std::string result_;
};

// What "Copy as Command" copies: the program's command line for the join "Start Joining"
// would run now, as a POSIX shell reads it. Nothing when "Start Joining" would not start,
// after the box it shows then.
std::optional<std::string> CopiedCommand(JoinPage& page, core::Dialogs& dialogs, const LastWrittenJoin& last,
                                         const std::string& program);

}  // namespace varnolt::ui
