/*
 * Chooses the folder for the staging file from the install mark beside the program and from what
 * the user may write.
 */
#include "app/staging_location.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace varnolt::app {

namespace {

bool IsInstalled(const QString& programFolder) {
  return QFileInfo::exists(QDir(programFolder).filePath(VARNOLT_INSTALL_MARK));
}

}  // namespace

QString StagingFilePath(const QString& programFolder) {
  const QString besideProgram = QDir(programFolder).filePath("temp.mdb");
  const QFileInfo file(besideProgram);
  // An existing temp.mdb must itself be writable; without one, the folder must be, so that the
  // file can be made there.
  if (!IsInstalled(programFolder) && (file.exists() ? file.isWritable() : QFileInfo(programFolder).isWritable()))
    return besideProgram;
  const QString userFolder =
      QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)).filePath("Varnolt");
  QDir().mkpath(userFolder);
  return QDir(userFolder).filePath("temp.mdb");
}

}  // namespace varnolt::app
