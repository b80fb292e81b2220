#include <QCoreApplication>
#include <QDir>
#include <iostream>

#include "app/staging_location.h"
#include "cli/command_failure.h"
#include "cli/join_command.h"
#include "cli/options.h"
#include "cli/stop_signal.h"

// varnolt-join: the join of the window's "Start Joining", run from a command line.
int main(int argc, char* argv[]) {
  using varnolt::cli::ParsedCommand;
  // The secret store is asked through Qt's event loop, and the program's folder is Qt's.
  QCoreApplication application(argc, argv);
  varnolt::cli::CatchStopSignals();

  const ParsedCommand command = varnolt::cli::ParseCommandLine({argv + 1, argv + argc});
  switch (command.kind) {
    case ParsedCommand::Kind::Help:
      std::cout << varnolt::cli::UsageText();
      return 0;
    case ParsedCommand::Kind::Version:
      std::cout << varnolt::cli::VersionText() << '\n';
      return 0;
    case ParsedCommand::Kind::UsageError:
      std::cerr << "varnolt-join: " << command.error << "\nTry 'varnolt-join --help'.\n";
      return varnolt::cli::kExitUsage;
    case ParsedCommand::Kind::Run:
      break;
  }
  const QString staging = varnolt::app::StagingFilePath(QCoreApplication::applicationDirPath());
  return varnolt::cli::RunJoinCommand(command.options, QDir::toNativeSeparators(staging).toStdString());
}
