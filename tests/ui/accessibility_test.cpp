#include <gtest/gtest.h>

#include <QAccessible>
#include <QLabel>
#include <QWidget>

#include "support/app_sandbox.h"
#include "support/page_control.h"
#include "ui/form1.h"
#include "ui/form2.h"
#include "ui/pages.h"
#include "ui/second_login_dialog.h"

namespace varnolt::ui {
namespace {

std::string AccessibleName(QWidget& page, const char* control) {
  QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(test::PageControl<QWidget>(page, control));
  return accessible ? accessible->text(QAccessible::Name).toStdString() : "(no accessible interface)";
}

// A screen reader announces each field and list by the caption of the label beside it,
// not by its frame's caption, and the labels still show their captions.
TEST(Accessibility, EveryFieldAndListIsAnnouncedByItsLabel) {
  test::AppSandbox sandbox;
  SecondLoginDialog secondLogin(nullptr, std::nullopt);
  const struct {
    QWidget& page;
    const char* control;
    const char* label;
    std::string name;
  } cases[] = {
      {form1(), "Text1", "Label2", "SID:"},
      {form1(), "Text2", "Label1", "Username:"},
      {form1(), "Text3", "Label4", "Password:"},
      {form2(), "List1", "Label3", "Select Table to Join"},
      {form2(), "List2", "Label2", "Select Common Field to Join By:"},
      {form2(), "List3", "Label1", "Select Table to Join"},
      {form2(), "List4", "Label4", "Select Common Field to Join By:"},
      {form2(), "Text1", "Label5", "Duplicate field names will have this text added to end:"},
      {secondLogin, "ServiceIdField", "ServiceIdLabel", "SID:"},
      {secondLogin, "UserField", "UserLabel", "User:"},
      {secondLogin, "PasswordField", "PasswordLabel", "Password:"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.page.objectName().toStdString() + "." + c.control);
    EXPECT_EQ(AccessibleName(c.page, c.control), c.name);
    EXPECT_EQ(test::PageControl<QLabel>(c.page, c.label)->text().toStdString(), c.name);
  }
}

}  // namespace
}  // namespace varnolt::ui
