#pragma once

#include <functional>

#include "core/login.h"

class QWidget;

namespace varnolt::ui {

// What a connection check tells the user in a plain box.
struct ConnectionWords {
  bool sayConnected = true;    // "Connection successful." when it connects
  bool serverMessage = false;  // the server's own words after the failure text
};

// Opens a connection with the login under the page's hourglass, then closes it, and tells
// the outcome: "Could not connect. Please check with your administrator." for a failure
// of any step. The login is read inside the check, so a failure to read it is one too.
// True when it connected and every step went through.
bool TestConnection(QWidget* page, const std::function<core::Login()>& login, ConnectionWords words);

}  // namespace varnolt::ui
