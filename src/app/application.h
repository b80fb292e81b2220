#pragma once

#include <QApplication>
#include <QIcon>

namespace varnolt::app {

// The application object. A failure that escapes an event handler without a trap of
// its own (a list click, a field change) is shown with its text; the program stays up.
class VarnoltApplication : public QApplication {
 public:
  VarnoltApplication(int& argc, char** argv);
  bool notify(QObject* receiver, QEvent* event) override;
};

// Shows a failure that no trapped command caught, in a plain box with its text.
void ShowUntrappedFailure(const std::string& text);

int runApplication(int argc, char** argv);

// Ends the program at once, whichever page is open.
void EndProgram();

QIcon ApplicationIcon();

}  // namespace varnolt::app
