#include <cstring>
#include <iostream>

#include "ui/startup.h"

namespace {

// For --help, and the manual page made from it. Answered before any window opens, so that
// it needs no graphical session.
constexpr const char* kHelp = R"(Usage: varnolt [-h | --help | -V | --version]

Opens the Varnolt window. Its first page logs in to an Oracle schema (the SID, the user
name and the password); the second lists the schema's tables: pick two tables and one
field of each, and "Start Joining" writes their full outer join, duplicate rows removed,
into the schema as a new table under a name it asks for.

The SID and user name are saved in ~/.config/Pellamor.conf (section [Varnolt]); the
password in the desktop's secret store; the staging file temp.mdb lies beside the program,
or for an installed program in ~/.local/share/Varnolt/. varnolt-join runs the same join
from a command line.

  -h, --help     this text
  -V, --version  the program's name and version
)";

bool Asked(int argc, char** argv, const char* shortName, const char* longName) {
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], shortName) == 0 || std::strcmp(argv[i], longName) == 0) return true;
  return false;
}

}  // namespace

int main(int argc, char* argv[]) {
  if (Asked(argc, argv, "-h", "--help")) {
    std::cout << kHelp;
    return 0;
  }
  if (Asked(argc, argv, "-V", "--version")) {
    std::cout << "varnolt " << VARNOLT_VERSION << '\n';
    return 0;
  }
  return varnolt::ui::runApplication(argc, argv);
}
