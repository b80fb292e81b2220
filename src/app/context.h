#pragma once

#include <QString>
#include <QUrl>
#include <functional>

#include "core/dialogs.h"
#include "core/yield.h"

namespace varnolt::app {

// The program's message and input boxes: real boxes unless a test scripts them.
core::Dialogs& dialogs();
void setDialogs(core::Dialogs* scripted);  // nullptr restores the real boxes

// The folder that holds the program file, where temp.mdb, HAND-M.CUR, x/o.cjs and
// Splash/ are looked for; tests point it at a temporary folder.
QString applicationFolder();
void setApplicationFolder(const QString& folder);  // empty restores the program's folder

// A path inside the application folder.
QString applicationPath(const QString& relative);

// Opens a web address in the user's browser without waiting; false when it cannot.
bool openUrl(const QUrl& address);
// Tests put a recorder here so that no browser starts; an empty opener restores the browser.
void setUrlOpener(std::function<bool(const QUrl&)> opener);

// Lets the event loop run pending events.
core::EventYield& eventYield();

}  // namespace varnolt::app
