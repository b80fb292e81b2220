#include "app/password_store.h"

#include <QEventLoop>
#include <QTimer>
#include <qt6keychain/keychain.h>

#include "app/settings.h"

namespace varnolt::app {
namespace {

constexpr int kTimeoutMs = 4000;
constexpr const char* kPasswordKey = "OraclePassword";

QString serviceName() { return QString(kSettingsApplication) + "/" + kSettingsSection; }

// Runs a keychain job and waits for it, but never longer than the time-out.
bool runJob(QKeychain::Job& job) {
  job.setAutoDelete(false);
  job.setInsecureFallback(false);
  QEventLoop loop;
  bool finished = false;
  QObject::connect(&job, &QKeychain::Job::finished, &loop, [&] {
    finished = true;
    loop.quit();
  });
  QTimer::singleShot(kTimeoutMs, &loop, &QEventLoop::quit);
  job.start();
  if (!finished) loop.exec(QEventLoop::ExcludeUserInputEvents);
  return finished && job.error() == QKeychain::NoError;
}

}  // namespace

std::optional<QString> ReadStoredPassword() {
  auto* job = new QKeychain::ReadPasswordJob(serviceName());
  job->setKey(kPasswordKey);
  const bool ok = runJob(*job);
  std::optional<QString> password;
  if (ok) password = job->textData();
  job->deleteLater();
  return password;
}

bool WriteStoredPassword(const QString& password) {
  auto* job = new QKeychain::WritePasswordJob(serviceName());
  job->setKey(kPasswordKey);
  job->setTextData(password);
  const bool ok = runJob(*job);
  job->deleteLater();
  return ok;
}

}  // namespace varnolt::app
