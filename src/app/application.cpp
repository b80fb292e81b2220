#include "app/application.h"

#include <QStyle>

#include "app/context.h"
#include "core/procedure_trap.h"
#include "ui/form1.h"
#include "ui/pages.h"

namespace varnolt::app {

VarnoltApplication::VarnoltApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool VarnoltApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (...) {
    ShowUntrappedFailure(core::DescribeFailure(std::current_exception()));
    return false;
  }
}

void ShowUntrappedFailure(const std::string& text) { dialogs().showMessage(text); }

void RunUntrappedHandler(const std::function<void()>& handler) {
  try {
    handler();
  } catch (...) {
    ShowUntrappedFailure(core::DescribeFailure(std::current_exception()));
  }
}

int runApplication(int argc, char** argv) {
  VarnoltApplication application(argc, argv);
  application.setQuitOnLastWindowClosed(false);
  try {
    ui::form1().Form_Load();
  } catch (...) {
    ShowUntrappedFailure(core::DescribeFailure(std::current_exception()));
    ui::form1().show();
  }
  const int code = application.exec();
  ui::DestroyPages();
  return code;
}

void EndProgram() { QCoreApplication::quit(); }

QIcon ApplicationIcon() { return QApplication::style()->standardIcon(QStyle::SP_FileDialogDetailedView); }

}  // namespace varnolt::app
