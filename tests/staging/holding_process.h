#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>
#include <iostream>
#include <string>

// The current test run again in a child process that holds a file (a lock on it) until
// its standard input closes or it is killed. The child finds the file's path in an
// environment variable of the test's choosing.
namespace varnolt::test {

class HoldingProcess {
 public:
  // In the child, once it holds the file: says so, and waits to be released.
  static void holdUntilReleased() {
    std::cout << "holding the file" << std::endl;
    std::string line;
    while (std::getline(std::cin, line)) {
    }
  }

  // Starts the child and waits until it holds the file.
  HoldingProcess(const char* variable, const std::string& path) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(variable, QString::fromStdString(path));
    child_.setProcessEnvironment(environment);
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    child_.start(QCoreApplication::applicationFilePath(),
                 {QString("--gtest_filter=%1.%2").arg(test->test_suite_name(), test->name())});
    while (!holding() && child_.waitForReadyRead(30000)) output_ += child_.readAll();
  }
  ~HoldingProcess() { release(); }
  HoldingProcess(const HoldingProcess&) = delete;
  HoldingProcess& operator=(const HoldingProcess&) = delete;

  bool holding() const { return output_.contains("holding the file\n"); }

  // Lets the child end on its own.
  void release() {
    if (child_.state() == QProcess::NotRunning) return;
    child_.closeWriteChannel();
    child_.waitForFinished(30000);
  }

  // Ends the child with SIGKILL, giving it no chance to let go of anything itself.
  void killNow() {
    child_.kill();
    child_.waitForFinished(30000);
  }

 private:
  QProcess child_;
  QByteArray output_;
};

}  // namespace varnolt::test
