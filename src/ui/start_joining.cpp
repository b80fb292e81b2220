/*
 * Connects the join page's "Start Joining" to a join run. StartJoining takes a snapshot of the
 * page inside a ProcedureTrap. It refuses with a message when a selection is missing, the key
 * counts differ or the page refuses a choice. Otherwise it builds a JoinRequest whose questions go
 * to the dialogs and the page, and runs it in the server or through the staging file. PageReport
 * turns what the run reports into the pointer, the progress bar, the table lists and error
 * reports, going by the choices as they were when the run began. WrittenLine and StartRefusal give
 * the texts the page shows.
 */
#include "ui/start_joining.h"

#include <optional>

#include "core/procedure_trap.h"
#include "core/thousands.h"
#include "join/in_server_join.h"
#include "join/join_steps.h"
#include "oracle/catalogue.h"
#include "oracle/oracle_connection.h"
#include "ui/comparison_details.h"

namespace varnolt::ui {
namespace {

// Every failure during a run is reported under this procedure name, together with a line from the
// page's steps.
constexpr const char* kProcedure = "Form2.PushButton2_Click";
// The page's own steps before the run: the page as it is now, with a selected entry in
// each of the four lists, or the message that one lacks it.
constexpr int kValidateLine = 120;
constexpr int kSelectionMissingLine = 376;

// Go gives the empty text, which callers read as no refusal; the return after the switch covers a
// value outside the enum.
std::string StartRefusalText(join::PageStart start) {
  switch (start) {
    case join::PageStart::Go: return {};
    case join::PageStart::SelectionMissing: return "Please select a table and field from each database.";
    case join::PageStart::UnequalKeys: return "Please choose as many fields to join by in each table.";
  }
  return {};
}

// Gives nullopt when the list has no selected entry, that is, when selectedIndex is below 0.
std::optional<std::string> SelectedText(const ListBox& list) {
  const int index = list.selectedIndex();
  if (index < 0) return std::nullopt;
  return list.text(index);
}

}  // namespace

// On shows the hourglass, off shows the default arrow.
void PageReport::busy(bool on) { page_.setPointer(on ? Pointer::Hourglass : Pointer::Default); }
void PageReport::progress(double percent) { page_.setProgress(percent); }

void PageReport::tableCreated(const std::string& name) {
  // A new table is added to each list that shows the login's own tables, as the choices stood when
  // the run began, so both lists may get it.
  if (List1HoldsOwnTables(choices_)) page_.list1().addItem(name);
  if (List3HoldsOwnTables(choices_)) page_.list3().addItem(name);
}

void PageReport::tableDropped(const std::string& name) {
  // A dropped table is taken out of the same lists that tableCreated adds to.
  if (List1HoldsOwnTables(choices_)) RemoveListEntries(page_.list1(), name);
  if (List3HoldsOwnTables(choices_)) RemoveListEntries(page_.list3(), name);
}

void PageReport::stepFailed(const join::StepFailure& failure) {
  // The unwritten table goes on a line of its own after the failure text. For example, text
  // "Insert failed" with table RESULT and a lost connection gives "Insert failed\r\nThe connection
  // to the server was lost: RESULT was not written."
  std::string text = failure.text;
  if (!failure.unwrittenTable.empty()) {
    text += "\r\n";
    if (failure.kind == join::FailureKind::ConnectionLost) text += "The connection to the server was lost: ";
    text += failure.unwrittenTable + " was not written.";
  }
  // WindowLine gives the page line reported for the step that failed.
  core::ReportProcedureFailure(dialogs_, kProcedure, join::WindowLine(failure.step), text);
}

void PageReport::rowRejected(const std::string& text) {
  // A rejected row is reported as if at the WriteRows step.
  core::ReportProcedureFailure(dialogs_, kProcedure, join::WindowLine(join::JoinStep::WriteRows), text);
}

void PageReport::stageEnded(join::JoinStage stage) {
  if (stageEnded_) stageEnded_(stage);
}

// Closing the page is what asks the run to stop.
bool PageReport::stopRequested() { return page_.closing(); }

join::PageSnapshot SnapshotOf(JoinPage& page) {
  return {page.login(),
          SelectedText(page.list1()),
          SelectedText(page.list2()),
          SelectedText(page.list3()),
          SelectedText(page.list4()),
          page.choices()};
}

join::JoinRequest PageRequest(const join::PageSnapshot& snapshot, JoinPage& page, core::Dialogs& dialogs,
                              const std::string& stagingPath) {
  join::JoinRequest request;
  // The texts selected when the run starts: the run keeps to them, whatever the user
  // clicks while it yields.
  static_cast<join::JoinDefinition&>(request) = join::JoinPageModel::RequestDefinition(snapshot);
  request.login = snapshot.login;
  request.stagingPath = stagingPath;
  // These lambdas hold dialogs and page by reference, so both must outlive the run. StartJoining's
  // caller owns them for that whole time.
  request.resultName = [&dialogs] { return AskResultTableName(dialogs); };
  request.suffix = [&page] { return page.suffixText(); };
  // While list1 shows the login's own tables, the check looks in list1 and needs no server.
  // Otherwise each call opens a new connection with a copy of the login.
  if (List1HoldsOwnTables(request)) {
    request.resultExists = [&page](const std::string& name) { return ListContains(page.list1(), name); };
  } else {
    request.resultExists = [login = request.login](const std::string& name) {
      db::OdbcConnection server = oracle::OpenOracle(login);
      return oracle::TableExists(server, name);
    };
  }
  request.mayReplace = [&dialogs](const std::string& name) {
    return dialogs.askYesNo("Would you like to overwrite " + name + "?", "Overwrite?");
  };
  return request;
}

std::string WrittenLine(const join::JoinOutcome& outcome) {
  switch (outcome.end) {
    // NoName gives no line, so the page shows nothing.
    case join::RunEnd::NoName: return {};
    case join::RunEnd::Written:
      if (outcome.comparison) {
        // With a comparison, DifferingRows gets every row the run handled. For example, 1200
        // written and 3 rejected pass 1203, and " 3 rejected." is added only because 3 is not
        // zero.
        const std::string line =
            outcome.resultName + " written: " +
            DifferingRows(*outcome.comparison, static_cast<std::int64_t>(outcome.rowsWritten + outcome.rowsRejected)) + ".";
        if (outcome.rowsRejected == 0) return line;
        return line + " " + core::WithThousands(static_cast<std::int64_t>(outcome.rowsRejected)) + " rejected.";
      }
      // Without a comparison, the rejected count is shown even when it is zero.
      return outcome.resultName + " written: " + core::WithThousands(static_cast<std::int64_t>(outcome.rowsWritten)) +
             " rows, " + core::WithThousands(static_cast<std::int64_t>(outcome.rowsRejected)) + " rejected.";
    // Keeping the old table, stopping and failing all report the same line.
    case join::RunEnd::KeptOld:
    case join::RunEnd::Stopped:
    case join::RunEnd::Failed: return "Nothing was written.";
  }
  return {};
}

std::string StartRefusal(const join::PageSnapshot& snapshot, const JoinPage& page) {
  const join::PageStart start = join::JoinPageModel::CheckStart(snapshot);
  // When the model lets the run start, the page's own refusal decides, and that text is empty when
  // there is none.
  if (start == join::PageStart::Go) return page.refusedChoice();
  return StartRefusalText(start);
}

std::string AskResultTableName(core::Dialogs& dialogs) {
  return dialogs.askText("Enter name of new table: ", core::kApplicationTitle, "");
}

join::JoinOutcome StartJoining(JoinPage& page, core::Dialogs& dialogs, core::EventYield& events,
                               const std::string& stagingPath, std::function<void(join::JoinStage)> stageEnded,
                               std::chrono::milliseconds yieldInterval) {
  // The trap reports a failure inside each of its runs under kProcedure, with the line given to
  // that run.
  core::ProcedureTrap trap(dialogs, kProcedure);
  std::optional<join::PageSnapshot> snapshot;
  // When the trapped snapshot step does not complete, snapshot stays empty and the start counts as
  // a missing selection.
  trap.run(kValidateLine, [&] { snapshot = SnapshotOf(page); });
  const join::PageStart start =
      snapshot ? join::JoinPageModel::CheckStart(*snapshot) : join::PageStart::SelectionMissing;
  if (start == join::PageStart::SelectionMissing) {
    // This message is shown inside the trap under its own line; the empty outcome tells the caller
    // nothing ran.
    trap.run(kSelectionMissingLine, [&] { dialogs.showMessage(StartRefusalText(start)); });
    return {};
  }
  // This check catches unequal key counts and a choice the page refuses, shown outside the trap.
  if (const std::string refused = StartRefusal(*snapshot, page); !refused.empty()) {
    dialogs.showMessage(refused);
    return {};
  }
  const join::JoinRequest request = PageRequest(*snapshot, page, dialogs, stagingPath);
  // The report takes the snapshot's choices, so list updates follow the page as it was when the
  // run began.
  PageReport report(page, dialogs, snapshot->choices, std::move(stageEnded));
  // inServer, taken from the definition, decides between the server-side run and the staging-file
  // run.
  if (request.inServer) return join::RunJoinInServer(request, report, events, yieldInterval);
  return join::RunJoin(request, report, events, yieldInterval);
}

}  // namespace varnolt::ui
