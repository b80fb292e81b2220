#include "support/app_sandbox.h"

#include <QDirIterator>
#include <QFile>
#include <QSettings>

#include "app/context.h"
#include "ui/pages.h"

namespace varnolt::test {

AppSandbox::AppSandbox() {
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings_.path());
  app::setApplicationFolder(program_.path());
  app::setDialogs(&dialogs);
  app::setUrlOpener([this](const QUrl& address) {
    openedPages << address.toString();
    return pagesOpen;
  });
  ui::DestroyPages();
}

AppSandbox::~AppSandbox() {
  ui::DestroyPages();
  app::setUrlOpener({});
  app::setDialogs(nullptr);
  app::setApplicationFolder({});
}

QString AppSandbox::settingsFileText() const {
  QString text;
  QDirIterator files(settings_.path(), QDir::Files, QDirIterator::Subdirectories);
  while (files.hasNext()) {
    QFile file(files.next());
    if (file.open(QIODevice::ReadOnly)) text += QString::fromUtf8(file.readAll());
  }
  return text;
}

}  // namespace varnolt::test
