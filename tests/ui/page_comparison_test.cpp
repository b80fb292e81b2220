/*
 * Drives the join page's comparison through its own controls on two five-row server tables. The
 * test then runs varnolt-join as a child process with the same choices and reads its JSON report.
 * The second test checks which controls the comparison kind enables and which it greys. It also
 * checks that a fresh JoinChoicesPanel gets back the chosen options, and that a tolerance that is
 * no number ends the run with a message and no table. Every table has a unique name and is dropped
 * when the fixture ends.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <fstream>
#include <memory>
#include <sstream>

#include "app/settings.h"
#include "core/thousands.h"
#include "join/join_tables.h"
#include "support/app_sandbox.h"
#include "support/page_control.h"
#include "ui/form2.h"
#include "ui/join_choices_panel.h"
#include "ui/pages.h"

// The comparison as the join page runs it, held against varnolt-join --compare with the
// same choices: the same table, the same summary, and the same columns in "Details…" as
// in the command's JSON report.
namespace varnolt::ui {
namespace {

using test::DroppedAtEnd;
using test::Rows;
using test::UniqueName;

// Finds the named child control of the given type on form2.
template <class T>
T* control(const char* name) {
  return test::PageControl<T>(form2(), name);
}

// ASSERT_FALSE returns only from this helper, not from the calling test, when the text is missing.
// The page's click handlers still run, because setCurrentItem does not emit itemClicked and the
// signal is emitted by hand.
void choose(const char* listName, const std::string& text) {
  auto* list = control<QListWidget>(listName);
  const auto items = list->findItems(QString::fromStdString(text), Qt::MatchExactly);
  ASSERT_FALSE(items.isEmpty()) << text << " is not in " << listName;
  list->setCurrentItem(items.front());
  emit list->itemClicked(items.front());
}

void chooseKind(const char* words) { test::ChooseKind(form2(), words); }

void type(const char* field, const char* text) { test::TypeInto(form2(), field, text); }

// Expected texts group their digits through core::WithThousands, so they compare equal to the
// numbers the page shows.
QString Number(std::int64_t number) { return QString::fromStdString(core::WithThousands(number)); }

class PageComparisonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Compared ignoring letter case, numbers within 0.01: 1 equal, 2 and 6 changed by
    // their prices, 3 by its note's blank, 4 only in A, 5 only in B.
    test::CreateServerTable(server_, a_, R"("ID" integer, "NAME" varchar(20), "PRICE" numeric(10,3), "NOTE" varchar(20))",
                            {{"1", "Apple", "1.000", "a"},
                             {"2", "Pear", "2.000", std::nullopt},
                             {"3", "Plum", "3.000", "c "},
                             {"4", "Fig", "4.000", "d"},
                             {"6", "Lime", "6.000", "f"}});
    // With case ignored and a tolerance of 0.01, ID 1 is equal: "Apple" matches "apple" and 1.004
    // is 0.004 from 1.000. ID 6 is changed because 6.020 is 0.02 from 6.000. ID 2 is changed by
    // 0.5, and ID 3 by "c " against "c", since values are not trimmed.
    test::CreateServerTable(server_, b_, R"("ID" integer, "NAME" varchar(20), "PRICE" numeric(10,3), "NOTE" varchar(20))",
                            {{"1", "apple", "1.004", "a"},
                             {"2", "Pear", "2.500", std::nullopt},
                             {"3", "Plum", "3.000", "c"},
                             {"5", "Kiwi", "5.000", "e"},
                             {"6", "LIME", "6.020", "f"}});
    // Every later control is looked up on form2, so the login must have reached it.
    test::EnterLoginAndGoOn(test::StandinLogin());
    ASSERT_TRUE(form2().isVisible());
  }

  // The kind is chosen first, because the comparison controls are enabled only while comparing, as
  // the second test checks.
  void chooseComparison(bool inServer) {
    chooseKind("Compare: rows that differ");
    control<QCheckBox>("chkValuesIgnoreCase")->setChecked(true);
    control<QCheckBox>("chkInServer")->setChecked(inServer);
    type("txtTolerance", "0.01");
    choose("List1", a_);
    choose("List2", "ID");
    choose("List3", b_);
    choose("List4", "ID");
  }

  // Runs varnolt-join --compare with the choices the page has, writing its report; its
  // standard error.
  std::string runCommand(const std::string& result, bool inServer, const QString& report) {
    const core::Login login = test::StandinLogin();
    QStringList arguments{"--sid", QString::fromStdString(login.serviceId), "--user", QString::fromStdString(login.user),
                          "--password-stdin", "--quiet", "--table-a", QString::fromStdString(a_), "--field-a", "ID",
                          "--table-b", QString::fromStdString(b_), "--field-b", "ID", "--result",
                          QString::fromStdString(result), "--compare", "--values-ignore-case", "--tolerance", "0.01",
                          "--report", report};
    // Staging mode points the command at a file in the temporary folder, so each run leaves
    // nothing behind.
    arguments << (inServer ? QStringList{"--in-server"} : QStringList{"--staging", folder_.filePath("temp.mdb")});
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // XDG_CONFIG_HOME makes the command keep its configuration inside the temporary folder instead
    // of the user's.
    environment.insert("XDG_CONFIG_HOME", folder_.filePath("config"));
    process.setProcessEnvironment(environment);
    process.start(VARNOLT_JOIN_PROGRAM, arguments);
    EXPECT_TRUE(process.waitForStarted());
    // --password-stdin reads one line. Closing the write channel then gives the child end of
    // input.
    process.write(QByteArray::fromStdString(login.password) + "\n");
    process.closeWriteChannel();
    // The wait allows up to five minutes.
    EXPECT_TRUE(process.waitForFinished(300000));
    EXPECT_EQ(process.exitCode(), 0);
    // Standard error is returned so that a mismatch of written rows can print it.
    return process.readAllStandardError().toStdString();
  }

  // Captures the page's dialogs: the boxes shown and the answers fed to text prompts.
  test::AppSandbox sandbox_;
  db::OdbcConnection server_ = test::StandinConnection();
  QTemporaryDir folder_;
  const std::string a_ = UniqueName("CMPW_A"), b_ = UniqueName("CMPW_B");
  DroppedAtEnd dropA_{a_}, dropB_{b_};
  // Tables created inside a test's loop, dropped when the fixture ends.
  std::vector<std::unique_ptr<DroppedAtEnd>> drops_;
};

// A missing or malformed file gives an empty object. Later lookups then read 0 or an empty string,
// so a check fails instead of crashing.
QJsonObject ReadJson(const QString& path) {
  std::ifstream file(path.toStdString());
  std::stringstream text;
  text << file.rdbuf();
  return QJsonDocument::fromJson(QByteArray::fromStdString(text.str())).object();
}

TEST_F(PageComparisonTest, WritesTheTableAndSummaryOfVarnoltJoinCompareWithTheSameChoices) {
  for (const bool inServer : {false, true}) {
    SCOPED_TRACE(inServer ? "in the server" : "through the staging file");
    const std::string onPage = UniqueName("CMPW_PAGE"), byCommand = UniqueName("CMPW_CMD");
    drops_.push_back(std::make_unique<DroppedAtEnd>(onPage));
    drops_.push_back(std::make_unique<DroppedAtEnd>(byCommand));
    chooseComparison(inServer);
    // Clears earlier boxes and feeds the result table's name to the page's name prompt.
    sandbox_.dialogs.boxes.clear();
    sandbox_.dialogs.textAnswers = {onPage};
    control<QPushButton>("PushButton2")->click();
    // The name prompt is the only dialog, so no error box appeared.
    ASSERT_EQ(sandbox_.dialogs.texts(), std::vector<std::string>{"Enter name of new table: "});

    const QString reportPath = folder_.filePath(inServer ? "server.json" : "staged.json");
    const std::string err = runCommand(byCommand, inServer, reportPath);
    const Rows written = test::ServerTableRows(server_, onPage);
    // From the rows set up: IDs 2, 3 and 6 changed, 4 only in A and 5 only in B make 5 rows. The
    // equal ID 1 is left out.
    EXPECT_EQ(written.size(), 5u) << "the equal row is not written";
    EXPECT_EQ(written, test::ServerTableRows(server_, byCommand)) << err;

    const QJsonObject report = ReadJson(reportPath);
    const QJsonObject rows = report["rows"].toObject();
    // Traced for these tables: 3 changed, 1 only in table 1 and 1 only in table 2 give "5 rows
    // differ — 3 changed, 1 only in table 1, 1 only in table 2."
    EXPECT_EQ(control<QLabel>("lblWritten")->text(),
              QString::fromStdString(onPage) + " written: " + Number(rows["changed"].toInt() + rows["a_only"].toInt() +
                                                                    rows["b_only"].toInt()) +
                  " rows differ — " + Number(rows["changed"].toInt()) + " changed, " + Number(rows["a_only"].toInt()) +
                  " only in table 1, " + Number(rows["b_only"].toInt()) + " only in table 2.");

    auto* details = control<QPushButton>("cmdDetails");
    ASSERT_TRUE(details->isVisible());
    details->click();
    auto* window = form2().findChild<QDialog*>("frmDetails");
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    // The report's matched count should be 4 (IDs 1, 2, 3 and 6), of which 1 is equal.
    EXPECT_EQ(window->findChild<QLabel*>("lblCompared")->text(),
              QString("Table 1: %1, %2 rows · Table 2: %3, %4 rows · In both: %5, %6 equal")
                  .arg(report["tables"].toObject()["a"].toString(), Number(rows["a"].toInt()),
                       report["tables"].toObject()["b"].toString(), Number(rows["b"].toInt()),
                       Number(rows["matched"].toInt()), Number(rows["equal"].toInt())));
    auto* grid = window->findChild<QTableWidget*>("grdColumns");
    ASSERT_NE(grid, nullptr);
    // The grid is named for screen readers by the text of its caption label.
    EXPECT_EQ(grid->accessibleName(), window->findChild<QLabel*>("lblColumns")->text());
    const QJsonArray columns = report["columns"].toArray();
    // Each report column appears as one grid row, in the report's order.
    ASSERT_EQ(grid->rowCount(), columns.size());
    for (int row = 0; row < grid->rowCount(); ++row) {
      const QJsonObject column = columns[row].toObject();
      SCOPED_TRACE(column["a"].toString().toStdString());
      const auto cell = [&](int at) { return grid->item(row, at)->text(); };
      EXPECT_EQ(cell(0), column["a"].toString());
      EXPECT_EQ(cell(1), column["b"].toString());
      EXPECT_EQ(cell(2), column["compared_as"].toString());
      const char* counts[] = {"equal", "changed", "both_null", "null_in_a_only", "null_in_b_only"};
      // Grid columns 3 to 7 hold the five per-column counts in the order of the counts array.
      for (int at = 0; at < 5; ++at) EXPECT_EQ(cell(3 + at), Number(column[counts[at]].toInt())) << counts[at];
      // A column with no numeric difference has a null max_abs_difference in the report and an
      // empty cell on the page.
      if (column["max_abs_difference"].isNull()) {
        EXPECT_EQ(cell(8), "");
      } else {
        EXPECT_EQ(cell(8).toDouble(), column["max_abs_difference"].toDouble());
      }
    }
    // Closed, it goes: the next run's details come in a window of their own.
    const QPointer<QDialog> closed(window);
    window->close();
    EXPECT_TRUE(QTest::qWaitFor([&] { return closed.isNull(); }));
  }
}

// Choosing the comparison offers what it takes and greys what it does not; its choices
// are remembered, and a tolerance that is no number stops the run before anything is
// written.
TEST_F(PageComparisonTest, OffersWhatAComparisonTakesAndRefusesAToleranceThatIsNoNumber) {
  // Enabled only while comparing.
  const char* comparisonControls[] = {"chkValuesIgnoreCase", "chkValuesTrim", "txtTolerance", "chkAllRows"};
  // Enabled only while joining.
  const char* joinOnly[] = {"chkMergeKeys", "chkWhichSide", "txtWhichSide"};
  // Checked only for the loop, which expects txtWhichSide enabled whenever the kind is a join.
  control<QCheckBox>("chkWhichSide")->setChecked(true);
  for (const bool comparing : {true, false}) {
    SCOPED_TRACE(comparing ? "comparing" : "joining");
    chooseKind(comparing ? "Compare: rows that differ" : "All rows of both tables");
    for (const char* name : comparisonControls) EXPECT_EQ(control<QWidget>(name)->isEnabled(), comparing) << name;
    for (const char* name : joinOnly) EXPECT_EQ(control<QWidget>(name)->isEnabled(), !comparing) << name;
  }
  control<QCheckBox>("chkWhichSide")->setChecked(false);

  chooseComparison(false);
  control<QCheckBox>("chkAllRows")->setChecked(true);
  QWidget page;
  // A panel built on a throwaway page shows which choices the join page left remembered.
  const JoinChoicesPanel restored(&page, 0, nullptr);
  const JoinChoices remembered = restored.choices();
  ASSERT_TRUE(remembered.options.compare.has_value());
  EXPECT_TRUE(remembered.options.compare->values.ignoreCase);
  EXPECT_TRUE(remembered.options.compare->allRows);
  EXPECT_EQ(remembered.options.compare->tolerances, (std::vector<std::pair<std::string, std::string>>{{"", "0.01"}}));

  const std::string result = UniqueName("CMPW_REFUSED");
  const DroppedAtEnd dropResult(result);
  // "1 cent" is not a number, so pressing the button must show the message and create nothing.
  type("txtTolerance", "1 cent");
  sandbox_.dialogs.boxes.clear();
  sandbox_.dialogs.textAnswers = {result};
  control<QPushButton>("PushButton2")->click();
  EXPECT_EQ(sandbox_.dialogs.texts(),
            std::vector<std::string>{"Please give \u201cNumbers equal within:\u201d a number of 0 or more, such as "
                                     "0.01, or leave it empty."});
  // Looks the result name up in the server's catalogue to prove no table was created.
  auto exists = server_.query("SELECT 1 FROM information_schema.tables WHERE table_name = '" + result + "'");
  EXPECT_FALSE(exists->next());
}

}  // namespace
}  // namespace varnolt::ui
