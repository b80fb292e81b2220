#include <gtest/gtest.h>

#include <QCoreApplication>

// A test of the engine or the command line that uses Qt gets the application object the
// command line has, so child processes and the program's own path work as there.
int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
