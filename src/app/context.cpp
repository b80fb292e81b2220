/*
 * Holds process-wide hooks for the dialogs, the application folder and the link opener, each
 * falling back to the Qt or desktop default while unset.
 */
#include "app/context.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>

#include "app/qt_dialogs.h"

namespace varnolt::app {
namespace {

core::Dialogs* scriptedDialogs = nullptr;
QString folderOverride;
std::function<bool(const QUrl&)> urlOpener;

class QtEventYield final : public core::EventYield {
 public:
  void processEvents() override { QCoreApplication::processEvents(); }
};

}  // namespace

core::Dialogs& dialogs() {
  static QtDialogs real;
  // The scripted dialogs win while set; setDialogs(nullptr) brings back the Qt ones, built once on
  // first use.
  return scriptedDialogs ? *scriptedDialogs : real;
}

void setDialogs(core::Dialogs* scripted) { scriptedDialogs = scripted; }

QString applicationFolder() {
  // An empty override counts as none, so setting an empty folder restores the executable's own
  // folder.
  return folderOverride.isEmpty() ? QCoreApplication::applicationDirPath() : folderOverride;
}

void setApplicationFolder(const QString& folder) { folderOverride = folder; }

QString applicationPath(const QString& relative) { return QDir(applicationFolder()).filePath(relative); }

bool openUrl(const QUrl& address) {
  return urlOpener ? urlOpener(address) : QDesktopServices::openUrl(address);
}

void setUrlOpener(std::function<bool(const QUrl&)> opener) { urlOpener = std::move(opener); }

core::EventYield& eventYield() {
  static QtEventYield yield;
  return yield;
}

}  // namespace varnolt::app
