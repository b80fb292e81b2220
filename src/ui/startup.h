#pragma once

namespace varnolt::ui {

// The program: the application object, the login page's start-up sequence, then the
// event loop until a page is closed. Returns the exit code.
int runApplication(int argc, char** argv);

}  // namespace varnolt::ui
