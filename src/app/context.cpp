#include "app/context.h"

#include <QCoreApplication>
#include <QDir>

#include "app/qt_dialogs.h"

namespace varnolt::app {
namespace {

core::Dialogs* scriptedDialogs = nullptr;
QString folderOverride;

class QtEventYield final : public core::EventYield {
 public:
  void processEvents() override { QCoreApplication::processEvents(); }
};

}  // namespace

core::Dialogs& dialogs() {
  static QtDialogs real;
  return scriptedDialogs ? *scriptedDialogs : real;
}

void setDialogs(core::Dialogs* scripted) { scriptedDialogs = scripted; }

QString applicationFolder() {
  return folderOverride.isEmpty() ? QCoreApplication::applicationDirPath() : folderOverride;
}

void setApplicationFolder(const QString& folder) { folderOverride = folder; }

QString applicationPath(const QString& relative) { return QDir(applicationFolder()).filePath(relative); }

core::EventYield& eventYield() {
  static QtEventYield yield;
  return yield;
}

}  // namespace varnolt::app
