#pragma once

#include <QString>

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

// Lets the event loop run pending events.
core::EventYield& eventYield();

}  // namespace varnolt::app
