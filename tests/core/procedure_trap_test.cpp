/*
 * Tests the trap that turns a failure in one numbered step of a command into one Application Error
 * message box. ProcedureFailureText builds the message text, and ReportProcedureFailure shows it
 * through a dialogs object. ProcedureTrap::run executes a step and reports any throw at that
 * step's line. ScriptedDialogs records each box instead of showing it, so the tests compare the
 * recorded kinds, titles, icons and texts. After redirectToRecovery, a failure is not shown, later
 * steps are skipped, and takePendingFailure reports the held failure once.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <stdexcept>

#include "core/procedure_trap.h"
#include "core/support_addresses.h"
#include "db/db_error.h"
#include "db/sqlite_connection.h"
#include "support/scripted_dialogs.h"

namespace varnolt::core {
namespace {

using test::ScriptedDialogs;

// Builds the expected text: the description, CRLF, the fixed procedure prefix joined by a dot to
// identifier and line, then CR CR and the support address. An empty description still keeps the
// leading CRLF.
std::string Report(const std::string& description, const std::string& identifierAndLine) {
  return description + "\r\nin Kestrune11/7/2013." + identifierAndLine + "\r\rPlease email screenshot of this message to " +
         kSupportAddress;
}

TEST(ProcedureFailureText, QuotesTheFailureTheProcedureAndTheLine) {
  EXPECT_EQ(ProcedureFailureText("Form1.PushButton3_Click", 100, "ORA-12154: TNS:could not resolve"),
            "ORA-12154: TNS:could not resolve\r\nin Kestrune11/7/2013.Form1.PushButton3_Click at line 100\r\r"
            "Please email screenshot of this message to support@varnolt.com");
  EXPECT_EQ(ProcedureFailureText("Form2.PushButton2_Click", 376, ""),
            "\r\nin Kestrune11/7/2013.Form2.PushButton2_Click at line 376\r\r"
            "Please email screenshot of this message to support@varnolt.com");
}

TEST(ReportProcedureFailure, ShowsOneApplicationErrorBoxWithTheExclamationIcon) {
  ScriptedDialogs dialogs;
  ReportProcedureFailure(dialogs, "Form1.PushButton1_Click", 126, "out of memory");
  ASSERT_EQ(dialogs.boxes.size(), 1u);
  EXPECT_EQ(dialogs.boxes[0].kind, ScriptedDialogs::Kind::Message);
  EXPECT_EQ(dialogs.boxes[0].title, "Application Error");
  EXPECT_EQ(dialogs.boxes[0].icon, MessageIcon::Exclamation);
  EXPECT_EQ(dialogs.boxes[0].text, Report("out of memory", "Form1.PushButton1_Click at line 126"));
}

// run returns true when its step finishes and false when it throws. A throw is reported at that
// step's line and does not stop later steps, so 100, 104 and 108 run and two boxes appear, the
// second with an empty description.
TEST(ProcedureTrap, ReportsEachFailingStepWithItsLineAndRunsTheStepsAfterIt) {
  ScriptedDialogs dialogs;
  ProcedureTrap trap(dialogs, "Form2.PushButton2_Click");
  std::vector<int> ran;
  EXPECT_TRUE(trap.run(100, [&] { ran.push_back(100); }));
  EXPECT_FALSE(trap.run(102, [&] { throw std::runtime_error("first"); }));
  EXPECT_TRUE(trap.run(104, [&] { ran.push_back(104); }));
  EXPECT_FALSE(trap.run(106, [&] { throw std::runtime_error(""); }));
  EXPECT_TRUE(trap.run(108, [&] { ran.push_back(108); }));
  EXPECT_EQ(ran, (std::vector<int>{100, 104, 108}));
  EXPECT_EQ(dialogs.texts(), (std::vector<std::string>{Report("first", "Form2.PushButton2_Click at line 102"),
                                                       Report("", "Form2.PushButton2_Click at line 106")}));
}

// A called procedure that fails half-way: the rest of it is abandoned.
void CopyRows(std::vector<std::string>& copied) {
  // This push happens before the throw, so the caller sees exactly one copied row.
  copied.push_back("first");
  // The report shows the DbError's message text, not the code 42P01.
  throw db::DbError("relation \"t\" does not exist", "42P01");
}

// The trap knows only the lines passed to run, so the failure is named at 160, the caller's step.
TEST(ProcedureTrap, AFailureInACalledProcedureNamesTheCallersLineAndTheCommandGoesOn) {
  ScriptedDialogs dialogs;
  ProcedureTrap trap(dialogs, "Form2.PushButton2_Click");
  std::vector<std::string> copied;
  bool after = false;
  trap.run(160, [&] { CopyRows(copied); });
  trap.run(162, [&] { after = true; });
  EXPECT_EQ(copied, std::vector<std::string>{"first"});
  EXPECT_TRUE(after);
  EXPECT_EQ(dialogs.texts(),
            std::vector<std::string>{Report("relation \"t\" does not exist", "Form2.PushButton2_Click at line 160")});
}

TEST(ProcedureTrap, AFailingPassOfALoopIsReportedAndTheLoopGoesOn) {
  ScriptedDialogs dialogs;
  ProcedureTrap trap(dialogs, "Form2.PushButton2_Click");
  std::vector<int> inserted;
  // Each pass calls run with the same line, so only row 2 is skipped and reported, while rows 1
  // and 3 are inserted.
  for (int row : {1, 2, 3}) {
    trap.run(350, [&] {
      if (row == 2) throw std::runtime_error("value too long");
      inserted.push_back(row);
    });
  }
  EXPECT_EQ(inserted, (std::vector<int>{1, 3}));
  EXPECT_EQ(dialogs.texts(), std::vector<std::string>{Report("value too long", "Form2.PushButton2_Click at line 350")});
}

TEST(ProcedureTrap, CarriesTheProvidersOwnMessage) {
  QTemporaryDir folder;
  ScriptedDialogs dialogs;
  ProcedureTrap trap(dialogs, "Form2.PushButton2_Click");
  std::string providerMessage;
  trap.run(200, [&] {
    db::SqliteConnection staging;
    try {
      // The file does not exist in the fresh temporary folder, so the open fails.
      staging.open(QDir(folder.path()).filePath("missing.mdb").toStdString());
    } catch (const db::DbError& e) {
      providerMessage = e.what();
      // The bare throw passes the same DbError on, so the trap reports it with the provider's own
      // words.
      throw;
    }
  });
  ASSERT_FALSE(providerMessage.empty());
  EXPECT_EQ(dialogs.texts(), std::vector<std::string>{Report(providerMessage, "Form2.PushButton2_Click at line 200")});
}

TEST(ProcedureTrap, AFailureThatIsNoStandardExceptionIsStillReported) {
  ScriptedDialogs dialogs;
  ProcedureTrap trap(dialogs, "Form1.PushButton4_Click");
  // 42 is not a std::exception, so the test checks only the procedure-and-line part of the text.
  trap.run(100, [] { throw 42; });
  ASSERT_EQ(dialogs.boxes.size(), 1u);
  EXPECT_NE(dialogs.boxes[0].text.find("\r\nin Kestrune11/7/2013.Form1.PushButton4_Click at line 100\r\r"),
            std::string::npos);
}

TEST(ProcedureTrap, AfterTheRedirectAFailureGoesToTheCommandsOwnRecovery) {
  ScriptedDialogs dialogs;
  ProcedureTrap trap(dialogs, "Form1.PushButton5_Click");
  trap.run(100, [] { throw std::runtime_error("before"); });
  // Before this call the failure at 100 is shown as usual. After it, the failure at 102 is held
  // and step 104 returns false without running.
  trap.redirectToRecovery();
  bool skipped = true;
  EXPECT_FALSE(trap.run(102, [] { throw std::runtime_error("login denied"); }));
  EXPECT_FALSE(trap.run(104, [&] { skipped = false; }));
  EXPECT_TRUE(skipped);
  EXPECT_TRUE(trap.takePendingFailure());
  // The pending failure is cleared once taken, so a second call returns false.
  EXPECT_FALSE(trap.takePendingFailure());
  EXPECT_EQ(dialogs.texts(), std::vector<std::string>{Report("before", "Form1.PushButton5_Click at line 100")});
}

}  // namespace
}  // namespace varnolt::core
