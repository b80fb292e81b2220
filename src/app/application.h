#pragma once

#include <QApplication>
#include <QIcon>
#include <functional>
#include <string>

namespace varnolt::app {

// The application object. A failure that escapes an event handler without a trap of
// its own is shown with its text; the program stays up. Handlers that can fail (the
// list clicks) catch their failures before Qt's code sees them; this is the last resort.
class VarnoltApplication : public QApplication {
 public:
  VarnoltApplication(int& argc, char** argv);
  bool notify(QObject* receiver, QEvent* event) override;
};

// Shows a failure that no trapped command caught, in a plain box with its text.
void ShowUntrappedFailure(const std::string& text);

// Runs a handler that has no trap of its own, from a signal of a Qt control, and shows a
// failure that escapes it. Qt's own code must never be left by an exception: unwinding
// through it skips its clean-up and leaks the event it was delivering.
void RunUntrappedHandler(const std::function<void()>& handler);

// Ends the program at once, whichever page is open.
void EndProgram();

// The program's own icon, the one its desktop entry names, in every size it ships.
QIcon ApplicationIcon();

}  // namespace varnolt::app
