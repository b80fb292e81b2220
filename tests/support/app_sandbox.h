#pragma once

#include <QStringList>
#include <QTemporaryDir>

#include "core/login.h"
#include "support/scripted_dialogs.h"

namespace varnolt::test {

// Gives a test its own settings file, program folder, scripted dialogs, a recorder of
// opened web pages, and fresh pages; restores the real ones when it ends.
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
  // Web pages the program asked to open; no browser starts. Set false to make opening fail.
  QStringList openedPages;
  bool pagesOpen = true;

 private:
  QTemporaryDir settings_;
  QTemporaryDir program_;
};

// Types the login into the login page's three fields and presses "Next >".
void EnterLoginAndGoOn(const core::Login& login);

}  // namespace varnolt::test
