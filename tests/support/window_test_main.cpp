#include <gtest/gtest.h>

#include "app/application.h"

// Every test executable gets the program's own application object, so widget tests and
// the settings and secret-store code find the Qt machinery they expect, and a failure
// that escapes an event handler is handled as in the program.
int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
  varnolt::app::VarnoltApplication application(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
