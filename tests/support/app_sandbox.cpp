#include "support/app_sandbox.h"

#include <QDirIterator>
#include <QFile>
#include <QLineEdit>
#include <QSettings>

#include "app/context.h"
#include "support/page_control.h"
#include "ui/form1.h"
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

void EnterLoginAndGoOn(const core::Login& login) {
  PageControl<QLineEdit>(ui::form1(), "Text1")->setText(QString::fromStdString(login.serviceId));
  PageControl<QLineEdit>(ui::form1(), "Text2")->setText(QString::fromStdString(login.user));
  PageControl<QLineEdit>(ui::form1(), "Text3")->setText(QString::fromStdString(login.password));
  ui::form1().PushButton3_Click();
}

}  // namespace varnolt::test
