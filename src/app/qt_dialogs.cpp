/*
 * Shows the program's message, text and yes/no boxes as modal Qt dialogs over whichever window is
 * active; each call runs its box with exec and returns only once the box is closed.
 */
#include "app/qt_dialogs.h"

#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>

namespace varnolt::app {

void QtDialogs::showMessage(const std::string& text, const std::string& title, core::MessageIcon icon) {
  // Only the Exclamation icon shows a warning sign; every other icon value gives a box with no
  // icon.
  QMessageBox box(icon == core::MessageIcon::Exclamation ? QMessageBox::Warning : QMessageBox::NoIcon,
                  QString::fromStdString(title), QString::fromStdString(text), QMessageBox::Ok,
                  QApplication::activeWindow());
  box.exec();
}

std::string QtDialogs::askText(const std::string& prompt, const std::string& title, const std::string& defaultText) {
  bool accepted = false;
  const QString text = QInputDialog::getText(QApplication::activeWindow(), QString::fromStdString(title),
                                             QString::fromStdString(prompt), QLineEdit::Normal,
                                             QString::fromStdString(defaultText), &accepted);
  // A cancelled box gives an empty string, the same as an accepted empty entry.
  return accepted ? text.toStdString() : std::string();
}

bool QtDialogs::askYesNo(const std::string& text, const std::string& title) {
  QMessageBox box(QMessageBox::NoIcon, QString::fromStdString(title), QString::fromStdString(text),
                  QMessageBox::Yes | QMessageBox::No, QApplication::activeWindow());
  return box.exec() == QMessageBox::Yes;
}

}  // namespace varnolt::app
