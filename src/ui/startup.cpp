/*
 * Runs the program: creates the application, loads the login page, runs the event loop, then
 * destroys the pages before returning the exit code.
 */
#include "ui/startup.h"

#include "app/application.h"
#include "ui/form1.h"
#include "ui/pages.h"

namespace varnolt::ui {

int runApplication(int argc, char** argv) {
  app::VarnoltApplication application(argc, argv);
  application.setQuitOnLastWindowClosed(false);
  form1().Form_Load();
  const int code = application.exec();
  DestroyPages();
  return code;
}

}  // namespace varnolt::ui
