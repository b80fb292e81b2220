#pragma once

#include <string>

namespace varnolt::test {

// Where a child run finds the desktop's session bus.
enum class ChildBus {
  WithoutSecretService,  // a bus of its own that offers no secret service and cannot start one
  None,                  // no session bus at all
};

// True in the child process that RunCurrentTestInChild started.
bool InChildRun();

// Runs the current test again in a child process on the given bus, and fails the
// current test unless the child runs it and passes.
void RunCurrentTestInChild(ChildBus bus);

}  // namespace varnolt::test
