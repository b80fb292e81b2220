#pragma once

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <csignal>
#include <string>

#include "app/password_store.h"

// Handles on the throwaway secret store the test script runs, from outside the program:
// what a user's own tools would do to it.
namespace varnolt::test {

// Removes a login's entry the way a user would, with the secret store's own tool (which
// fails without a word when there is none).
inline void ForgetStoredPassword(const QString& serviceId, const QString& user) {
  QProcess tool;
  tool.start("secret-tool", {"clear", "server", "Pellamor/Varnolt", "user", app::StoredPasswordKey(serviceId, user)});
  ASSERT_TRUE(tool.waitForFinished(10000)) << "secret-tool hung";
  ASSERT_EQ(tool.readAllStandardError().toStdString(), "");
  const app::PasswordLookup gone = app::ReadStoredPassword(serviceId, user);
  EXPECT_EQ(gone.answer, app::SecretStoreAnswer::Answered);
  EXPECT_EQ(gone.password, std::nullopt) << "still stored";
}

// Forgets a login's entry when it goes out of scope, so no later test finds it.
class StoredPasswordForgotten {
 public:
  StoredPasswordForgotten(QString serviceId, QString user) : serviceId_(std::move(serviceId)), user_(std::move(user)) {}
  ~StoredPasswordForgotten() { ForgetStoredPassword(serviceId_, user_); }
  StoredPasswordForgotten(const StoredPasswordForgotten&) = delete;
  StoredPasswordForgotten& operator=(const StoredPasswordForgotten&) = delete;

 private:
  QString serviceId_, user_;
};

// Holds the secret store's process stopped while in scope: it keeps its place on the bus
// and answers nothing until it goes on, as a store waiting on an unlock prompt does. Its
// process is the one the test script started (KEYRING_PID).
class PausedSecretStore {
 public:
  PausedSecretStore() : pid_(qEnvironmentVariableIntValue("KEYRING_PID")) {
    QFile name(QString("/proc/%1/comm").arg(pid_));
    if (pid_ <= 0 || !name.open(QIODevice::ReadOnly) || !name.readAll().startsWith("gnome-keyring")) {
      pid_ = 0;
      return;
    }
    kill(pid_, SIGSTOP);
  }
  ~PausedSecretStore() {
    if (pid_ > 0) kill(pid_, SIGCONT);
  }
  PausedSecretStore(const PausedSecretStore&) = delete;
  PausedSecretStore& operator=(const PausedSecretStore&) = delete;

  // False when this is not the test script's secret store, which is then left alone.
  bool paused() const { return pid_ > 0; }

 private:
  pid_t pid_;
};

}  // namespace varnolt::test
