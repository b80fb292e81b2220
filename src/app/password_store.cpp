#include "app/password_store.h"

#include <QEventLoop>
#include <QTimer>
#include <functional>
#include <qt6keychain/keychain.h>

#include "app/settings.h"

namespace varnolt::app {
namespace {

constexpr int kTimeoutMs = 4000;
constexpr const char* kPasswordKey = "OraclePassword";

QString serviceName() { return QString(kSettingsApplication) + "/" + kSettingsSection; }

// Runs a keychain job and waits for it, but never longer than the time-out; onSuccess
// reads its answer. A job still running then is left to delete itself once it finishes:
// the secret store may still answer it (after an unlock prompt, say), and it must be
// there to hear the answer.
bool runJob(QKeychain::Job* job, const std::function<void()>& onSuccess = {}) {
  job->setAutoDelete(false);
  job->setInsecureFallback(false);
  QEventLoop loop;
  bool finished = false;
  QObject::connect(job, &QKeychain::Job::finished, &loop, [&] {
    finished = true;
    loop.quit();
  });
  QTimer::singleShot(kTimeoutMs, &loop, &QEventLoop::quit);
  job->start();
  if (!finished) loop.exec(QEventLoop::ExcludeUserInputEvents);
  if (!finished) {
    job->setAutoDelete(true);
    return false;
  }
  const bool ok = job->error() == QKeychain::NoError;
  if (ok && onSuccess) onSuccess();
  job->deleteLater();
  return ok;
}

}  // namespace

std::optional<QString> ReadStoredPassword() {
  auto* job = new QKeychain::ReadPasswordJob(serviceName());
  job->setKey(kPasswordKey);
  std::optional<QString> password;
  runJob(job, [&] { password = job->textData(); });
  return password;
}

bool WriteStoredPassword(const QString& password) {
  auto* job = new QKeychain::WritePasswordJob(serviceName());
  job->setKey(kPasswordKey);
  job->setTextData(password);
  return runJob(job);
}

}  // namespace varnolt::app
