/*
 * Drives one varnolt-join command from parsed options to an exit status. RunJoinCommand reads the
 * logins, checks the tables and fields, and then does one of three things: prints a preview,
 * prints the statements, or picks a staging file and hands over to RunJoin. RunJoin builds a
 * JoinRequest from the options and the catalogue read during the check. It runs the join through
 * the staging file or inside the server while a ConsoleReport shows progress on standard error,
 * then turns the outcome into messages and a status. A CommandFailure thrown along the way becomes
 * one message on standard error and that failure's exit status.
 */
#include "cli/join_command.h"

#include <algorithm>
#include <chrono>
#include <iostream>
#include <unistd.h>

#include "cli/command_failure.h"
#include "cli/command_login.h"
#include "cli/comparison_report.h"
#include "cli/console_report.h"
#include "cli/preflight.h"
#include "cli/preview_command.h"
#include "cli/run_summary.h"
#include "cli/stop_signal.h"
#include "join/in_server_join.h"
#include "join/join_run.h"
#include "join/listed_run.h"

namespace varnolt::cli {
namespace {

// The command line has no event loop to keep turning.
using core::NoEvents;

// Quiet shows no progress. Otherwise a terminal on standard error gets a display redrawn in place,
// and a pipe or file gets plain lines.
ProgressDisplay DisplayFor(const CommandOptions& options) {
  if (options.quiet) return ProgressDisplay::None;
  return isatty(STDERR_FILENO) ? ProgressDisplay::InPlace : ProgressDisplay::Lines;
}

// Called before the tables are checked and again just before the run, so a stop that arrives
// during the checks ends the command before anything is copied.
void CheckNotStopped() {
  if (StopRequested()) throw CommandFailure(StopExitStatus(), "stopped before anything was copied");
}

// Copies the definition through its JoinDefinition base, then adds the callbacks the join asks as
// it goes. Each lambda captures its value by copy, so it does not refer back to the options.
join::JoinRequest RequestFor(const CommandOptions& options, const core::Login& login, const std::string& staging,
                             const CheckedTables& checked) {
  const std::vector<std::string>& tables = checked.tables;
  join::JoinRequest request;
  static_cast<join::JoinDefinition&>(request) = options.definition;
  request.login = login;
  request.stagingPath = staging;
  request.resultName = [name = options.result] { return name; };
  request.suffix = [suffix = options.suffix] { return suffix; };
  // The catalogue as read before the run, as the window asks its table list.
  request.resultExists = [tables](const std::string& name) {
    return std::find(tables.begin(), tables.end(), name) != tables.end();
  };
  // The name is ignored: --overwrite allows replacing whichever result table exists, and without
  // it none.
  request.mayReplace = [overwrite = options.overwrite](const std::string&) { return overwrite; };
  request.bound = checked.bound;
  return request;
}

// Only the first key field of each side is named. ParseCommandLine refuses a command without
// --field-a and --field-b, so front() has an element for options it produced. resultExists is
// found from the same table list RequestFor uses.
RunNames NamesFor(const CommandOptions& options, const std::string& staging, const CheckedTables& checked) {
  RunNames names;
  names.tableA = options.tableA;
  names.fieldA = options.definition.a.fields.front();
  names.tableB = options.tableB;
  names.fieldB = options.definition.b.fields.front();
  names.result = options.result;
  names.staging = staging;
  names.inServer = options.definition.inServer;
  names.resultExists = std::find(checked.tables.begin(), checked.tables.end(), options.result) != checked.tables.end();
  names.keyColumnA = checked.keyColumnA;
  names.keyColumnB = checked.keyColumnB;
  return names;
}

// Runs the join through the staging file, or in the server with --in-server.
int RunJoin(const CommandOptions& options, const core::Login& login, const std::string& staging,
            const CheckedTables& checked, std::chrono::steady_clock::time_point started) {
  // The report is given StopRequested so it can see a stop while the join is running.
  ConsoleReport report(std::cerr, DisplayFor(options), NamesFor(options, staging, checked), StopRequested);
  NoEvents events;
  const join::JoinRequest request = RequestFor(options, login, staging, checked);
  const join::JoinOutcome outcome =
      options.definition.inServer ? join::RunJoinInServer(request, report) : join::RunJoin(request, report, events);
  // Ends the progress display before any outcome line is written.
  report.finish();
  if (outcome.stopped()) {
    std::cerr << "varnolt-join: stopped " << report.howFar() << "; " << report.whatWasKept() << ".\n";
    // A stopped outcome with no stop signal pending is reported as a failed run (1), not with a
    // signal's status.
    return StopRequested() ? StopExitStatus() : kExitFailed;
  }
  if (outcome.written()) {
    // Counted from before the table check, so the seconds include checking as well as copying.
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::cout << SummaryLine(outcome, seconds) << std::endl;
    if (outcome.comparison) {
      std::cerr << ComparisonSummaryText(*outcome.comparison);
      if (!options.report.empty()) WriteComparisonReport(options.report, *outcome.comparison, outcome.resultName);
      // Only a fully written outcome becomes kExitDifferent. If ExitStatusOf gives anything else,
      // for example rows rejected, that status is returned instead.
      if (options.failOnDifference && ExitStatusOf(outcome) == kExitWritten && AnyDifference(*outcome.comparison))
        return kExitDifferent;
    }
  } else if (outcome.keptOld()) {
    std::cerr << "varnolt-join: a table named " << options.result << " exists; it was kept and nothing was written.\n";
  } else if (!report.stepHasFailed()) {
    std::cerr << "varnolt-join: " << report.whatWasKept() << ".\n";
  }
  return ExitStatusOf(outcome);
}

// Prints the statements the run, or the preview, would send, as the request and the
// bound join make them; sends none.
void PrintStatements(const CommandOptions& options, const core::Login& login, const CheckedTables& checked,
                     std::ostream& out) {
  // No staging path is needed, since nothing runs. With --preview the listing is of the counting
  // statements; otherwise it is of the run's statements.
  const join::JoinRequest request = RequestFor(options, login, std::string(), checked);
  const join::DefinitionUse use = options.preview ? join::DefinitionUse::Count : join::DefinitionUse::Run;
  out << db::ListingText(join::ListedStatements(request, *checked.bound, use, options.sqlDialect));
}

}  // namespace

// The options are copied so that the second login can be stored without changing the caller's. The
// start time is taken after the logins are read, so time spent typing a password is not in the
// summary's seconds.
int RunJoinCommand(const CommandOptions& given, const std::string& defaultStaging) {
  try {
    CommandOptions options = given;
    const core::Login login = CommandLogin(options, std::cin);
    options.definition.loginB = CommandLoginB(options, login, std::cin);
    const auto started = std::chrono::steady_clock::now();
    CheckNotStopped();
    const CheckedTables checked = CheckTablesAndFields(login, options);
    // A preview returns before the result check, because a preview may have no --result and writes
    // nothing.
    if (options.preview) {
      if (options.showSql) {
        PrintStatements(options, login, checked, std::cout);
      } else {
        PrintJoinPreview(login, options, *checked.bound, std::cout);
      }
      return 0;
    }
    // A --show-sql run without --preview is refused here for an existing result, just as the run
    // would be.
    CheckResultMayBeWritten(checked.tables, options);
    if (options.showSql) {
      PrintStatements(options, login, checked, std::cout);
      return 0;
    }
    // An in-server run stages nothing, so its staging path stays empty and is never checked.
    // Otherwise --staging wins over the default main passes in.
    const std::string staging = options.definition.inServer ? std::string() : options.stagingPath.value_or(defaultStaging);
    if (!options.definition.inServer) CheckStagingFile(staging);
    CheckNotStopped();
    return RunJoin(options, login, staging, checked, started);
  } catch (const CommandFailure& failure) {
    std::cerr << "varnolt-join: " << failure.what() << '\n';
    return failure.exitStatus();
  }
}

}  // namespace varnolt::cli
