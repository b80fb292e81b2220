#include "app/password_store.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QEventLoop>
#include <QTimer>
#include <functional>
#include <optional>
#include <qt6keychain/keychain.h>

#include "app/settings.h"

namespace varnolt::app {
namespace {

constexpr int kTimeoutMs = 4000;

QString serviceName() { return QString(kSettingsApplication) + "/" + kSettingsSection; }

QString keyPart(QString text) { return text.replace("%", "%25").replace("@", "%40"); }

// Whether the session bus has, or can start, a service that keeps secrets. The keychain
// reports a missing one as any other failure, with a message of the bus's own.
bool SecretServiceOnBus() {
  const QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) return false;
  const QDBusConnectionInterface* names = bus.interface();
  const QStringList startable = names->activatableServiceNames().value();
  for (const QString name : {"org.freedesktop.secrets", "org.kde.kwalletd6", "org.kde.kwalletd5"}) {
    if (names->isServiceRegistered(name).value() || startable.contains(name)) return true;
  }
  return false;
}

SecretStoreAnswer answerOf(std::optional<QKeychain::Error> error) {
  if (!error) return SecretStoreAnswer::NoAnswer;
  switch (*error) {
    case QKeychain::NoError:
    case QKeychain::EntryNotFound:
      return SecretStoreAnswer::Answered;
    case QKeychain::NoBackendAvailable:
    case QKeychain::NotImplemented:
      return SecretStoreAnswer::NoSecretStore;
    default:
      return SecretServiceOnBus() ? SecretStoreAnswer::NoAnswer : SecretStoreAnswer::NoSecretStore;
  }
}

// Runs a keychain job and waits for it, but never longer than the time-out; onSuccess
// reads its answer. Gives no error code when the job did not finish in time: it is then
// left to delete itself once it finishes, since the secret store may still answer it
// (after an unlock prompt, say) and it must be there to hear the answer.
std::optional<QKeychain::Error> runJob(QKeychain::Job* job, const std::function<void()>& onSuccess = {}) {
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
    return std::nullopt;
  }
  const QKeychain::Error error = job->error();
  if (error == QKeychain::NoError && onSuccess) onSuccess();
  job->deleteLater();
  return error;
}

}  // namespace

QString StoredPasswordKey(const QString& serviceId, const QString& user) {
  return keyPart(user) + "@" + keyPart(serviceId);
}

PasswordLookup ReadStoredPassword(const QString& serviceId, const QString& user) {
  auto* job = new QKeychain::ReadPasswordJob(serviceName());
  job->setKey(StoredPasswordKey(serviceId, user));
  PasswordLookup lookup;
  lookup.answer = answerOf(runJob(job, [&] { lookup.password = job->textData(); }));
  return lookup;
}

SecretStoreAnswer WriteStoredPassword(const QString& serviceId, const QString& user, const QString& password) {
  auto* job = new QKeychain::WritePasswordJob(serviceName());
  job->setKey(StoredPasswordKey(serviceId, user));
  job->setTextData(password);
  return answerOf(runJob(job));
}

}  // namespace varnolt::app
