#include "ui/connection_test.h"

#include <exception>
#include <optional>
#include <string>

#include "app/context.h"
#include "core/procedure_trap.h"
#include "db/odbc_connection.h"
#include "oracle/oracle_connection.h"
#include "ui/page_pointer.h"

namespace varnolt::ui {

bool TestConnection(QWidget* page, const std::function<core::Login()>& login, ConnectionWords words) {
  // Redirected before its first step, the trap reports nothing itself: every failure ends
  // in the one "Could not connect" box.
  core::ProcedureTrap trap([](int, const std::string&) {});
  db::OdbcConnection connection;
  std::optional<std::string> serverMessage;
  trap.redirectToRecovery();
  trap.run(102, [page] { SetPagePointer(page, Pointer::Hourglass); });
  trap.run(104, [&] {
    try {
      connection = oracle::OpenOracle(login());
    } catch (const std::exception& failure) {
      serverMessage = failure.what();
      throw;
    }
  });
  if (words.sayConnected) trap.run(106, [] { app::dialogs().showMessage("Connection successful."); });
  trap.run(108, [page] { SetPagePointer(page, Pointer::Default); });
  if (!trap.takePendingFailure()) return true;
  std::string text = "Could not connect. Please check with your administrator.";
  if (words.serverMessage && serverMessage) text += "\r\n\r\n" + *serverMessage;
  app::dialogs().showMessage(text);
  SetPagePointer(page, Pointer::Default);
  return false;
}

}  // namespace varnolt::ui
