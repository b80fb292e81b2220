#pragma once

#include <chrono>
#include <functional>
#include <string>

#include "core/dialogs.h"
#include "core/yield.h"
#include "join/join_page_model.h"
#include "join/join_report.h"
#include "join/join_run.h"
#include "ui/join_page.h"

namespace varnolt::ui {

// "Start Joining": checks that each list has a selection, that both tables have as many
// key fields and that the choices are whole, then runs the join of the chosen tables and fields with the page's choices
// (through the staging file, or in the server). The run's questions become the page's boxes (the new
// table's name, the overwrite question for a table list1 shows), and what it reports
// becomes the page's progress bar, pointer, table lists and error report.
// stageEnded, when given, is told as each stage of the run ends.
join::JoinOutcome StartJoining(JoinPage& page, core::Dialogs& dialogs, core::EventYield& events,
                               const std::string& stagingPath,
                               std::function<void(join::JoinStage)> stageEnded = {},
                               std::chrono::milliseconds yieldInterval = core::ThrottledYield::kInterval);

// What a run reports, as the join page shows it: the pointer, the progress bar, the
// table lists, and the error report of "Start Joining".
class PageReport final : public join::JoinReport {
 public:
  // choices: the page's as the run began.
  PageReport(JoinPage& page, core::Dialogs& dialogs, JoinChoices choices,
             std::function<void(join::JoinStage)> stageEnded = {})
      : page_(page), dialogs_(dialogs), stageEnded_(std::move(stageEnded)), choices_(std::move(choices)) {}
  PageReport(JoinPage& page, core::Dialogs& dialogs) : PageReport(page, dialogs, page.choices()) {}

  void busy(bool on) override;
  void progress(double percent) override;
  void tableCreated(const std::string& name) override;
  void tableDropped(const std::string& name) override;
  void stepFailed(const join::StepFailure& failure) override;
  void rowRejected(const std::string& text) override;
  void stageEnded(join::JoinStage stage) override;
  bool stopRequested() override;

 private:
  JoinPage& page_;
  core::Dialogs& dialogs_;
  std::function<void(join::JoinStage)> stageEnded_;
  // Which lists show the tables the result goes among, as the run began.
  JoinChoices choices_;
};

// The page as it is now: its lists' selected entries, its login and its choices.
join::PageSnapshot SnapshotOf(JoinPage& page);

// The request the page makes from the snapshot (join::JoinPageModel::RequestDefinition), with
// its questions put as the page's boxes. Whether a table exists is asked of list1 alone,
// ignoring case, while it shows the login's own tables; of the server while it shows
// another schema's.
join::JoinRequest PageRequest(const join::PageSnapshot& snapshot, JoinPage& page, core::Dialogs& dialogs,
                              const std::string& stagingPath);

// Why "Start Joining" does not start with the page as the snapshot and the choices have
// it, as its box says it: a list without a selection, unequal key fields, a choice to put
// right. Empty when it starts.
std::string StartRefusal(const join::PageSnapshot& snapshot, const JoinPage& page);

// What the page says a run wrote, in a line of its own: the table and its rows written and
// rejected (of a comparison: how many rows differ and how), that nothing was written, or
// nothing when no name was given.
std::string WrittenLine(const join::JoinOutcome& outcome);

// Asks for the new table's name; the empty text when the user cancels.
std::string AskResultTableName(core::Dialogs& dialogs);

}  // namespace varnolt::ui
