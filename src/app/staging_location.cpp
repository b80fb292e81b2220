#include "app/staging_location.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace varnolt::app {

QString StagingFilePath(const QString& programFolder) {
  const QString besideProgram = QDir(programFolder).filePath("temp.mdb");
  const QFileInfo file(besideProgram);
  if (file.exists() ? file.isWritable() : QFileInfo(programFolder).isWritable()) return besideProgram;
  const QString userFolder =
      QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)).filePath("Varnolt");
  QDir().mkpath(userFolder);
  return QDir(userFolder).filePath("temp.mdb");
}

}  // namespace varnolt::app
