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

namespace varnolt::ui {
namespace {

// The join page's further controls come after "< Back" in the tab order, in the order
// they stand, and each is announced by the caption a reader sees beside it.
TEST(Accessibility, TheJoinPagesFurtherControlsFollowItsFirstOnesAndAreAnnouncedByTheirLabels) {
  test::AppSandbox sandbox;
  const struct {
    const char* control;
    const char* label;  // the label beside it; none where the control shows its own caption
    std::string name;
  } further[] = {
      {"cboKind", "lblKind", "Join kind:"},
      {"cboSchema1", "lblSchema1", "Table 1 schema:"},
      {"cboSchema2", "lblSchema2", "Table 2 schema:"},
      {"cmdSecondDatabase", nullptr, "Table 2 from Another Database..."},
      {"chkIgnoreCase", nullptr, "Ignore letter case"},
      {"chkNullsMatch", nullptr, "Null keys match each other"},
      {"chkTrimKeys", nullptr, "Ignore blanks at the ends"},
      {"chkMergeKeys", nullptr, "One merged key column"},
      {"chkLeadingZeros", nullptr, "Ignore leading zeros"},
      {"chkKeepTypes", nullptr, "Keep column types"},
      {"chkWhichSide", nullptr, "Which-side column:"},
      {"txtWhichSide", "chkWhichSide", "Which-side column:"},
      {"cboExpect", "lblExpect", "Stop if a key repeats in:"},
      {"chkInServer", nullptr, "Join in the server (nothing copied)"},
      {"chkValuesIgnoreCase", nullptr, "Values: ignore letter case"},
      {"chkValuesTrim", nullptr, "Values: ignore end blanks"},
      {"txtTolerance", "lblTolerance", "Numbers equal within:"},
      {"chkAllRows", nullptr, "Every row, the equal ones too"},
      {"cmdDetails", nullptr, "Details…"},
      {"cmdCopyCommand", nullptr, "Copy as Command"},
  };
  QWidget* previous = test::PageControl<QWidget>(form2(), "PushButton5");
  for (const auto& c : further) {
    SCOPED_TRACE(c.control);
    QWidget* widget = test::PageControl<QWidget>(form2(), c.control);
    EXPECT_EQ(AccessibleName(form2(), c.control), c.name);
    if (c.label) {
      EXPECT_EQ(test::PageControl<QWidget>(form2(), c.label)->property("text").toString().toStdString(), c.name);
    }
    QWidget* next = previous->nextInFocusChain();
    while (!(next->focusPolicy() & Qt::TabFocus)) next = next->nextInFocusChain();
    EXPECT_EQ(next, widget) << next->objectName().toStdString();
    previous = widget;
  }
}

}  // namespace
}  // namespace varnolt::ui
