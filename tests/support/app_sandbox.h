#pragma once

#include <QTemporaryDir>

#include "support/scripted_dialogs.h"

namespace varnolt::test {

// Gives a test its own settings file, program folder and scripted dialogs, and fresh
// pages; restores the real ones when it ends.
class AppSandbox {
 public:
  AppSandbox();
  ~AppSandbox();
  AppSandbox(const AppSandbox&) = delete;
  AppSandbox& operator=(const AppSandbox&) = delete;

  QString settingsFolder() const { return settings_.path(); }
  QString programFolder() const { return program_.path(); }
  // The settings file as text, to check what was (and was not) written.
  QString settingsFileText() const;

  ScriptedDialogs dialogs;

 private:
  QTemporaryDir settings_;
  QTemporaryDir program_;
};

}  // namespace varnolt::test
