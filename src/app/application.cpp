/*
 * Keeps exceptions from leaving Qt's event delivery and untrapped signal handlers by turning each
 * into a message shown through the shared dialogs, and builds the program icon from bundled images
 * in six sizes.
 */
#include "app/application.h"

#include "app/context.h"
#include "core/procedure_trap.h"

namespace varnolt::app {

VarnoltApplication::VarnoltApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool VarnoltApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (...) {
    ShowUntrappedFailure(core::DescribeFailure(std::current_exception()));
    // Returning false reports the event as not handled; the program keeps running after the
    // message.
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

void EndProgram() { QCoreApplication::quit(); }

QIcon ApplicationIcon() {
  QIcon icon;
  for (const int size : {16, 32, 48, 64, 128, 256}) {
    icon.addFile(QString(":/icons/varnolt-%1.png").arg(size), QSize(size, size));
  }
  return icon;
}

}  // namespace varnolt::app
