/*
 * Builds the login page with fields for the Oracle service identifier, the user and the password,
 * plus help, test, link and "Next >" buttons, and decides at start-up whether to go straight to
 * the join page. Form_Load restores the saved login and moves on only when all three fields are
 * filled and a connection succeeds; otherwise this page is shown. Each button handler runs its
 * steps under a ProcedureTrap named after that handler, with numbered steps. LoginFields turns the
 * three fields into the login that every connection reads.
 */
#include "ui/form1.h"

#include <QCloseEvent>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "app/application.h"
#include "app/context.h"
#include "app/settings.h"
#include "app/window_helpers.h"
#include "core/procedure_trap.h"
#include "core/support_addresses.h"
#include "oracle/oracle_connection.h"
#include "ui/connection_test.h"
#include "ui/form2.h"
#include "ui/login_fields.h"
#include "ui/page_pointer.h"
#include "ui/page_controls.h"
#include "ui/pages.h"
#include "ui/pointer_feedback.h"
#include "ui/splash.h"
#include "ui/twips.h"

namespace varnolt::ui {
namespace {

// Builds the help on the service identifier step by numbered step under the caller's
// trap, then shows it.
void ShowSidHelp(core::ProcedureTrap& trap) {
  // The help text is built step by step so that a step that fails is reported under its own
  // number, and the message stays as far as it got.
  std::string message;
  trap.run(100, [&] {
    message =
        "This software works with Oracle 9i or higher.\r\rThe SID is used to identify a particular database. The SID "
        "is usually defined in the TNSNAMES.ORA file. The TNSNAMES.ORA file found in my Oracle 9i folder looks like:";
  });
  trap.run(102, [&] { message += "\r\n\r\n"; });
  static const char* const kExampleEntry[] = {
      "ZEPH =",
      " (DESCRIPTION =",
      "   (ADDRESS_LIST =",
      "     (ADDRESS = (PROTOCOL = TCP)(HOST = 192.0.2.10)(PORT = 1521))",
      "   )",
      "   (CONNECT_DATA =",
      "     (SID = ZEPH)",
      "   )",
      " )",
  };
  std::string entry;
  // The nine lines of the example entry take steps 104 to 120, two apart, so the step that appends
  // the entry is 122.
  int line = 104;
  for (const char* entryLine : kExampleEntry) {
    // The first line goes in bare and each later one goes behind a line break, so the entry
    // neither starts nor ends with a break.
    trap.run(line, [&] { entry += entry.empty() ? entryLine : std::string("\r\n") + entryLine; });
    line += 2;
  }
  trap.run(122, [&] { message += entry + "\r\n\r\n"; });
  trap.run(124, [&] { message += "Therefore, my SID would be ZEPH"; });
  trap.run(126, [&] { app::dialogs().showMessage(message); });
}

}  // namespace

Form1::Form1(QWidget* parent) : QWidget(parent) {
  setObjectName("Form1");
  buildControls();
}

void Form1::buildControls() {
  // The page has a fixed size, given in twips and converted to pixels for this widget, like every
  // placement below.
  setFixedSize(TwipsToPixels(8040, this), TwipsToPixels(4110, this));
  setFont(PageFont());
  app::SetBackgroundColour(this, Qt::white);

  Frame1 = MakeFrame(this, "Frame1", "Oracle Login");
  PlaceInTwips(Frame1, 120, 120, 7800, 2415);
  Label2 = MakeLabel(Frame1, "Label2", "SID:");
  PlaceInTwips(Label2, 240, 405, 1095, 255);
  Text1 = MakeControl<QLineEdit>(Frame1, "Text1");
  PlaceInTwips(Text1, 1320, 360, 5535, 345);
  PushButton1 = MakeButton(Frame1, "PushButton1", "?");
  PlaceInTwips(PushButton1, 6960, 360, 615, 345);
  Label1 = MakeLabel(Frame1, "Label1", "Username:");
  PlaceInTwips(Label1, 240, 885, 1095, 255);
  Text2 = MakeControl<QLineEdit>(Frame1, "Text2");
  PlaceInTwips(Text2, 1320, 840, 6255, 345);
  Label4 = MakeLabel(Frame1, "Label4", "Password:");
  PlaceInTwips(Label4, 240, 1365, 1095, 255);
  Text3 = MakeControl<QLineEdit>(Frame1, "Text3");
  PlaceInTwips(Text3, 1320, 1320, 6255, 345);
  PushButton5 = MakeButton(Frame1, "PushButton5", "Test Connection");
  PlaceInTwips(PushButton5, 240, 1800, 3600, 405);
  PushButton6 = MakeButton(Frame1, "PushButton6", "Help");
  PlaceInTwips(PushButton6, 3960, 1800, 3600, 405);

  Frame2 = MakeFrame(this, "Frame2", "Other Software");
  PlaceInTwips(Frame2, 120, 2600, 7800, 855);
  PushButton4 = MakeButton(Frame2, "PushButton4", QString::fromUtf8(core::kOtherProductCaption));
  PlaceInTwips(PushButton4, 240, 300, 7300, 405);

  PushButton3 = MakeButton(this, "PushButton3", "Next >");
  PlaceInTwips(PushButton3, 120, 3580, 7800, 405);

  // Designed white; the skin, when there is one, gives them the face colour.
  for (QWidget* surface : std::initializer_list<QWidget*>{Frame1, Frame2, Label1, Label2, Label4}) {
    app::SetBackgroundColour(surface, Qt::white);
  }
  InstallPointerFeedback(this, {PushButton1, PushButton3, PushButton4, PushButton5, PushButton6},
                         {this, Frame1, Frame2, Text1, Text2, Text3});

  LabelControl(Label2, Text1);
  LabelControl(Label1, Text2);
  LabelControl(Label4, Text3);

  // The tab order follows the layout: identifier, its "?" button, user, password, then the buttons
  // from top to bottom and left to right, ending on "Next >".
  QWidget::setTabOrder(Text1, PushButton1);
  QWidget::setTabOrder(PushButton1, Text2);
  QWidget::setTabOrder(Text2, Text3);
  QWidget::setTabOrder(Text3, PushButton5);
  QWidget::setTabOrder(PushButton5, PushButton6);
  QWidget::setTabOrder(PushButton6, PushButton4);
  QWidget::setTabOrder(PushButton4, PushButton3);

  for (QLineEdit* field : {Text1, Text2, Text3}) field->installEventFilter(this);
  // LoginFields is given the three fields in the order identifier, user, password; login() and
  // restoreLoginFields() both go through it.
  loginFields_ = new LoginFields(Text1, Text2, Text3);
  // The identifier and the user are written to settings on every change, whether typed or set by
  // code, so restoreLoginFields writes back what it reads. The password is not written here.
  connect(Text1, &QLineEdit::textChanged, this, [](const QString& text) {
    app::WriteSetting(app::kSettingsApplication, app::kSettingsSection, "OracleSID", text);
  });
  connect(Text2, &QLineEdit::textChanged, this, [](const QString& text) {
    app::WriteSetting(app::kSettingsApplication, app::kSettingsSection, "OracleUser", text);
  });
  OnClick(PushButton1, [this] { PushButton1_Click(); });
  OnClick(PushButton3, [this] { PushButton3_Click(); });
  OnClick(PushButton4, [this] { PushButton4_Click(); });
  OnClick(PushButton5, [this] { PushButton5_Click(); });
  OnClick(PushButton6, [this] { PushButton6_Click(); });
}

bool Form1::eventFilter(QObject* watched, QEvent* event) {
  // Only line edits get their text selected on focus; other objects fall through to the focus-out
  // check.
  auto* field = qobject_cast<QLineEdit*>(watched);
  if (field && event->type() == QEvent::FocusIn) {
    // After the focus has settled, so a mouse click does not undo the selection.
    QMetaObject::invokeMethod(field, [field] { field->setSelection(0, static_cast<int>(field->text().size())); },
                              Qt::QueuedConnection);
  }
  // Any watched object that loses focus is passed to LoginFields, which decides what to do with
  // the field that was left.
  if (event->type() == QEvent::FocusOut) loginFields_->focusLeft(watched);
  // The event is always passed on and never eaten, so the field still handles its own focus as
  // usual.
  return QWidget::eventFilter(watched, event);
}

core::Login Form1::login() { return loginFields_->login(); }

void Form1::restoreLoginFields() {
  Text1->setText(app::ReadSetting(app::kSettingsApplication, app::kSettingsSection, "OracleSID"));
  Text2->setText(app::ReadSetting(app::kSettingsApplication, app::kSettingsSection, "OracleUser"));
  // The password comes last, after the identifier and user are back in their fields, and
  // LoginFields restores it itself.
  loginFields_->restorePassword();
}

// Each step that fails is reported and the next one runs: a broken skin or a missing
// browser must not cost the user the saved login, the splash or the move on.
void Form1::Form_Load() {
  const auto step = app::RunUntrappedHandler;
  step([this] { app::ApplyLoginSkin(this); });
  step([this] { app::CenterOnScreen(this); });
  step([this] { setWindowTitle(core::kApplicationTitle); });
  step([this] { setWindowIcon(app::ApplicationIcon()); });
  step([] { app::HomePageDraw(); });
  step([] { splash().SplashShow(); });
  step([this] { LoadPageHandCursor(this); });
  step([this] { restoreLoginFields(); });
  // advance stays false unless its step completes. With any field empty, the && short-circuit
  // means no connection is attempted, and a failure inside CanConnect leaves the earlier false in
  // place.
  bool advance = false;
  step([&] {
    advance = !Text1->text().isEmpty() && !Text2->text().isEmpty() && !Text3->text().isEmpty() &&
              oracle::CanConnect(login());
  });
  // The join page shows itself even when its first load fails, so only the login page
  // needs hiding; without it, the login page is the one page shown.
  if (advance) step([] { ShowJoinPage(); });
  // The visibility check keeps the login page up when ShowJoinPage failed, so the user is never
  // left with no page shown.
  if (advance && form2().isVisible()) {
    hide();
  } else {
    ShowPage(*this);
  }
}

void Form1::PushButton1_Click() {
  // The trap's name is what a failing step is reported under; ShowSidHelp adds its numbered steps
  // to it.
  core::ProcedureTrap trap(app::dialogs(), "Form1.PushButton1_Click");
  ShowSidHelp(trap);
}

void Form1::PushButton3_Click() {
  core::ProcedureTrap trap(app::dialogs(), "Form1.PushButton3_Click");
  bool connects = false;
  // A connection that fails, or a failure that the trap catches, leaves connects false, and the
  // page stays as it is.
  trap.run(100, [&] { connects = oracle::CanConnect(login()); });
  if (!connects) return;
  // The join page is shown before this one hides, and then loaded, so its lists are filled from
  // the login as typed now. This page stays alive, hidden, for later connections.
  trap.run(102, [] { ShowJoinPage(); });
  trap.run(104, [this] { hide(); });
  trap.run(106, [] { form2().Form_Load(); });
}

void Form1::PushButton4_Click() {
  core::ProcedureTrap trap(app::dialogs(), "Form1.PushButton4_Click");
  trap.run(100, [] { app::OpenWebPage(core::kOtherProductAddress); });
}

void Form1::PushButton5_Click() {
  // There is no trap here: TestConnection reports the outcome itself, and its result is not used.
  TestConnection(this, [this] { return login(); }, {.sayConnected = true, .serverMessage = false});
}

void Form1::PushButton6_Click() {
  core::ProcedureTrap trap(app::dialogs(), "Form1.PushButton6_Click");
  ShowSidHelp(trap);
  // The step numbers continue after ShowSidHelp's last one, 126, so the extra messages of one
  // click stay in one numbered sequence.
  trap.run(128, [] { app::dialogs().showMessage("This software does not support the CLOB and NLOB data type in Oracle."); });
  trap.run(130, [] { app::dialogs().showMessage("You must have Access 2000 or higher installed."); });
}

void Form1::closeEvent(QCloseEvent* event) {
  // Closing the login page ends the whole program, not only this window.
  event->accept();
  app::EndProgram();
}

}  // namespace varnolt::ui
