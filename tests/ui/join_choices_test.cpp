/*
 * Tests the join page's further choices through real widgets on form2: simulated clicks and keys
 * drive its lists, check boxes and combos, and the checks read the page's labels, the dialogs the
 * sandbox records, the settings store and the rows on the server. Each test starts from SetUp,
 * which builds two fresh tables and logs in. joinOnThePage and joinByTheEngine write the same join
 * twice, once through the page and once through the engine, so that their rows can be compared.
 * MatchLinesUntilCounted polls the match label until it settles on a count or a failure.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTemporaryDir>

#include "app/settings.h"
#include "join/in_server_join.h"
#include "join/join_preview.h"
#include "join/join_run.h"
#include "join/join_tables.h"
#include "join/recording_report.h"
#include "oracle/catalogue.h"
#include "oracle/oracle_connection.h"
#include "support/app_sandbox.h"
#include "support/page_control.h"
#include "ui/form1.h"
#include "ui/form2.h"
#include "ui/join_choices_panel.h"
#include "ui/match_counter.h"
#include "ui/pages.h"

namespace varnolt::ui {
namespace {

using core::NoEvents;

using test::DroppedAtEnd;
using test::UniqueName;

// Looks up widgets by object name on form2 only, so every helper below acts on the join page.
QListWidget* list(const char* name) { return test::PageControl<QListWidget>(form2(), name); }
template <class T>
T* control(const char* name) {
  return test::PageControl<T>(form2(), name);
}

// Returns null instead of asserting, so that click can name the missing entry and list in its
// failure.
QListWidgetItem* item(const char* listName, const std::string& text) {
  const auto items = list(listName)->findItems(QString::fromStdString(text), Qt::MatchExactly);
  return items.isEmpty() ? nullptr : items.front();
}

// A plain click on the entry, as a user makes it.
void click(const char* listName, const std::string& text, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QListWidget* widget = list(listName);
  QListWidgetItem* entry = item(listName, text);
  // ASSERT_NE in a void helper returns from click only; the test records the failure and goes on.
  ASSERT_NE(entry, nullptr) << text << " is not in " << listName;
  // Item views take mouse events on their viewport, so the click lands at the centre of the
  // entry's rect in viewport coordinates.
  const QPoint where = widget->visualItemRect(entry).center();
  QTest::mouseClick(widget->viewport(), Qt::LeftButton, modifiers, where);
}

void chooseKind(const char* words) { test::ChooseKind(form2(), words); }

class JoinChoicesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::CreateDeptAndLocation(server_, a_, b_);
    test::EnterLoginAndGoOn(test::StandinLogin());
    ASSERT_TRUE(form2().isVisible());
    // The streamed message is evaluated only when the assertion fails, so front() is reached only
    // when a box was shown.
    ASSERT_TRUE(sandbox_.dialogs.boxes.empty()) << sandbox_.dialogs.texts().front();
  }

  // Starts the join on the page and answers its name prompt; the result's rows.
  test::Rows joinOnThePage(const std::string& result) {
    // The name prompt takes the first queued text answer, so the page writes under the given name.
    sandbox_.dialogs.textAnswers = {result};
    control<QPushButton>("PushButton2")->click();
    // rfind(x, 0) == 0 is a prefix test: the label must start with the result name followed by "
    // written: ".
    EXPECT_EQ(control<QLabel>("lblWritten")->text().toStdString().rfind(result + " written: ", 0), 0u)
        << control<QLabel>("lblWritten")->text().toStdString() << "\n"
        << testing::PrintToString(sandbox_.dialogs.texts());
    return test::ServerTableRows(server_, result);
  }

  // The same join as varnolt-join runs it, from a request made by hand.
  test::Rows joinByTheEngine(join::JoinRequest request, bool inServer) {
    const std::string result = UniqueName("BY_ENGINE");
    drops_.push_back(std::make_unique<DroppedAtEnd>(result));
    // ReplacingRequest puts the staging file in the temporary folder; the page's own choices are
    // then copied over field by field.
    join::JoinRequest replacing =
        test::ReplacingRequest(request.a, request.b, result, folder_.filePath("temp.mdb").toStdString());
    replacing.kind = request.kind;
    replacing.options = request.options;
    replacing.values = request.values;
    replacing.loginB = request.loginB;
    // resultExists answers false for any name, since each result name here is fresh.
    replacing.resultExists = [](const std::string&) { return false; };
    test::RecordingReport report;
    NoEvents events;
    // inServer picks the in-server engine, which takes no event source; the other path gets
    // NoEvents, so no window events run during it.
    const join::JoinOutcome outcome =
        inServer ? join::RunJoinInServer(replacing, report) : join::RunJoin(replacing, report, events);
    EXPECT_TRUE(outcome.written()) << testing::PrintToString(report.failures);
    return test::ServerTableRows(server_, result);
  }

  test::AppSandbox sandbox_;
  db::OdbcConnection server_ = test::StandinConnection();
  QTemporaryDir folder_;
  std::string a_ = UniqueName("DEPT"), b_ = UniqueName("LOC");
  DroppedAtEnd dropA_{a_}, dropB_{b_};
  // Holds the DroppedAtEnd objects for result names made inside loops, so they last until the
  // fixture is destroyed.
  std::vector<std::unique_ptr<DroppedAtEnd>> drops_;
};

// Ctrl+click and Ctrl+Space add key fields in order (and take them back), Ctrl with an
// arrow key moves the focus alone, a plain click chooses one field again; the pairs show
// on the page, and sides of unequal length are refused before anything is copied.
TEST_F(JoinChoicesTest, FurtherKeyFieldsArePickedWithCtrlAndShownAsPairs) {
  click("List1", a_);
  click("List3", b_);
  click("List2", "DEPTNO");
  click("List2", "NOTE", Qt::ControlModifier);
  click("List2", "Id", Qt::ControlModifier);
  // A second Ctrl+click on NOTE takes it back, leaving DEPTNO then Id; the pair order follows the
  // clicks, not the list.
  click("List2", "NOTE", Qt::ControlModifier);
  click("List4", "DEPTNO");
  list("List4")->setFocus();
  // Ctrl+Down moves only the current row from DEPTNO to ID, without changing the picks; Ctrl+Space
  // then adds ID as the second key.
  QTest::keyClick(list("List4"), Qt::Key_Down, Qt::ControlModifier);
  QTest::keyClick(list("List4"), Qt::Key_Space, Qt::ControlModifier);
  EXPECT_EQ(control<QLabel>("lblPairs")->text(), "Joined by: DEPTNO = DEPTNO, Id = ID");
  // The focus move did not change the selection: the first selected entry is still DEPTNO.
  EXPECT_EQ(list("List4")->selectedItems().value(0), item("List4", "DEPTNO"));

  click("List4", "LOC", Qt::ControlModifier);
  // Three keys on side 2 against two on side 1: the missing partner shows as "?".
  EXPECT_EQ(control<QLabel>("lblPairs")->text(), "Joined by: DEPTNO = DEPTNO, Id = ID, ? = LOC");
  const std::string result = UniqueName("UNEQUAL");
  const DroppedAtEnd dropResult(result);
  sandbox_.dialogs.textAnswers = {result};
  control<QPushButton>("PushButton2")->click();
  // The refusal is the only box, with no name prompt before it, so unequal sides are caught before
  // the name is asked for.
  ASSERT_EQ(sandbox_.dialogs.texts(), std::vector<std::string>{"Please choose as many fields to join by in each table."});
  EXPECT_FALSE(oracle::TableExists(server_, result));

  // A plain click replaces side 2's picks with ID alone, so Id on side 1 is left with no partner.
  click("List4", "ID");
  EXPECT_EQ(control<QLabel>("lblPairs")->text(), "Joined by: DEPTNO = ID, Id = ?");
  click("List2", "NAME");
  EXPECT_EQ(control<QLabel>("lblPairs")->text(), "Joined by: NAME = ID");
}

// What the page's further choices write equals what the engine writes for the same
// request, as varnolt-join makes it.
TEST_F(JoinChoicesTest, EachChoiceWritesWhatTheEngineWritesForTheSameRequest) {
  const std::string hrTable = UniqueName("HR_LOC");
  const DroppedAtEnd dropHr(hrTable, "HR");
  const std::string quotedHr = R"("HR".")" + hrTable + '"';
  server_.execute("CREATE TABLE " + quotedHr + R"( AS SELECT * FROM ")" + b_ + '"');
  server_.execute("ALTER TABLE " + quotedHr + " OWNER TO hr");
  server_.execute("GRANT SELECT ON " + quotedHr + " TO " + test::StandinLogin().user);

  const std::string far = UniqueName("FAR_LOC");
  db::OdbcConnection second = oracle::OpenOracle(test::SecondStandinLogin());
  test::CreateServerTable(second, far, R"("DEPTNO" integer, "ID" varchar(20), "LOC" varchar(3000))",
                          test::LocationRows());

  // choose drives the page; request is what varnolt-join would build for the same choices;
  // inServer picks the engine path; values says whether to check the column type afterwards.
  const struct Case {
    const char* name;
    std::function<void()> choose;
    join::JoinRequest request;
    bool inServer = false;
    db::ValueMode values = db::ValueMode::Text;
  } cases[] = {
      {"two keys, all rows of table 1",
       [&] {
         chooseKind("All rows of table 1");
         click("List1", a_);
         click("List2", "DEPTNO");
         click("List2", "Id", Qt::ControlModifier);
         click("List3", b_);
         click("List4", "DEPTNO");
         click("List4", "ID", Qt::ControlModifier);
       },
       [&] {
         join::JoinRequest r;
         r.a = {a_, {"DEPTNO", "Id"}};
         r.b = {b_, {"DEPTNO", "ID"}};
         r.kind = join::JoinKind::Left;
         return r;
       }()},
      {"rows of table 1 with no match, with the which-side column",
       [&] {
         chooseKind("Rows of table 1 with no match");
         control<QCheckBox>("chkWhichSide")->setChecked(true);
         control<QLineEdit>("txtWhichSide")->setText("SIDE");
         click("List1", a_);
         click("List2", "DEPTNO");
         click("List3", b_);
         click("List4", "DEPTNO");
       },
       [&] {
         join::JoinRequest r;
         r.a = {a_, {"DEPTNO"}};
         r.b = {b_, {"DEPTNO"}};
         r.kind = join::JoinKind::AOnly;
         r.options.indicator = "SIDE";
         return r;
       }()},
      {"typed, in the server, keys loosely matched and merged",
       [&] {
         for (const char* name : {"chkKeepTypes", "chkInServer", "chkIgnoreCase", "chkTrimKeys", "chkMergeKeys"})
           control<QCheckBox>(name)->setChecked(true);
         click("List1", a_);
         click("List2", "Id");
         click("List3", b_);
         click("List4", "ID");
       },
       [&] {
         join::JoinRequest r;
         r.a = {a_, {"Id"}};
         r.b = {b_, {"ID"}};
         r.values = db::ValueMode::Typed;
         r.options.matching.ignoreCase = r.options.matching.trimKeys = true;
         r.options.mergeKeys = true;
         return r;
       }(),
       true, db::ValueMode::Typed},
      {"table 2 of another schema",
       [&] {
         auto* schemas = control<QComboBox>("cboSchema2");
         // The schema list fills only once the server answers, so the test waits until HR appears
         // past index 0.
         ASSERT_TRUE(QTest::qWaitFor([&] { return schemas->findText("HR") > 0; }, 30000));
         const int hr = schemas->findText("HR");
         schemas->setCurrentIndex(hr);
         // setCurrentIndex does not emit activated, which Qt emits only for user choices, so the
         // test emits it to make the page act on the new schema.
         emit schemas->activated(hr);
         click("List1", a_);
         click("List2", "DEPTNO");
         click("List3", hrTable);
         click("List4", "DEPTNO");
       },
       [&] {
         join::JoinRequest r;
         r.a = {a_, {"DEPTNO"}};
         r.b = {hrTable, {"DEPTNO"}, "HR"};
         return r;
       }()},
      {"table 2 from a second database",
       [&] {
         // Using a second database disables the in-server choice, and its tooltip names the
         // reason.
         form2().UseSecondDatabase(test::SecondStandinLogin());
         EXPECT_FALSE(control<QCheckBox>("chkInServer")->isEnabled());
         EXPECT_NE(control<QCheckBox>("chkInServer")->toolTip().indexOf("another database"), -1);
         click("List1", a_);
         click("List2", "DEPTNO");
         click("List3", far);
         click("List4", "DEPTNO");
       },
       [&] {
         join::JoinRequest r;
         r.a = {a_, {"DEPTNO"}};
         r.b = {far, {"DEPTNO"}};
         r.loginB = test::SecondStandinLogin();
         return r;
       }()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sandbox_.dialogs.boxes.clear();
    // Form_Load reloads the page for each case before the choices are made.
    form2().Form_Load();
    c.choose();
    const std::string result = UniqueName("ON_PAGE");
    drops_.push_back(std::make_unique<DroppedAtEnd>(result));
    const test::Rows onPage = joinOnThePage(result);
    EXPECT_FALSE(onPage.empty());
    EXPECT_EQ(onPage, joinByTheEngine(c.request, c.inServer));
    // In typed mode DEPTNO in the page's result must keep its integer type.
    if (c.values == db::ValueMode::Typed) {
      const std::vector<db::Value> table{result};
      auto type = server_.query(
          "SELECT data_type FROM information_schema.columns WHERE table_name = ? AND column_name = 'DEPTNO'", table);
      ASSERT_TRUE(type->next());
      EXPECT_EQ(type->text(0), "integer");
    }
    // Back to the choices a user who touches nothing new has.
    chooseKind("All rows of both tables");
    for (QCheckBox* check : form2().findChildren<QCheckBox*>()) check->setChecked(false);
    control<QComboBox>("cboSchema2")->setCurrentIndex(0);
    form2().UseSecondDatabase(std::nullopt);
  }
  second.execute(R"(DROP TABLE ")" + far + '"');
}

// Every new choice is stored under a key of its own as it changes and comes back on a
// new page; the login's keys are untouched.
TEST_F(JoinChoicesTest, TheChoicesAreRememberedUnderKeysOfTheirOwn) {
  const auto setting = [](const char* key) {
    return app::ReadSetting(app::kSettingsApplication, app::kSettingsSection, key).toStdString();
  };
  // Saves the login keys to show later that storing the choices leaves them unchanged.
  const std::string sid = setting("OracleSID"), user = setting("OracleUser");
  chooseKind("Only rows that match");
  control<QCheckBox>("chkNullsMatch")->setChecked(true);
  control<QCheckBox>("chkWhichSide")->setChecked(true);
  control<QLineEdit>("txtWhichSide")->setText("WHERE_FROM");
  // setText alone does not emit textEdited, which Qt emits only for user edits, so the test emits
  // it for the page to store the name.
  emit control<QLineEdit>("txtWhichSide")->textEdited("WHERE_FROM");
  control<QComboBox>("cboExpect")->setCurrentIndex(control<QComboBox>("cboExpect")->findText("Either table"));

  EXPECT_EQ(setting("JoinKind"), "inner");
  EXPECT_EQ(setting("NullsMatch"), "1");
  EXPECT_EQ(setting("WhichSideColumnName"), "WHERE_FROM");
  // "Either table" is stored as "one-to-one".
  EXPECT_EQ(setting("StopIfKeysRepeat"), "one-to-one");
  EXPECT_EQ(setting("OracleSID"), sid);
  EXPECT_EQ(setting("OracleUser"), user);

  QWidget page;
  // A new panel on a throwaway widget reads the stored values back, as a new page would.
  const JoinChoicesPanel again(&page, 0, nullptr);
  const JoinChoices restored = again.choices();
  EXPECT_EQ(restored.kind, core::JoinKind::Inner);
  EXPECT_TRUE(restored.options.matching.nullsMatch);
  EXPECT_FALSE(restored.options.matching.ignoreCase);
  EXPECT_EQ(restored.options.indicator, "WHERE_FROM");
  EXPECT_EQ(restored.options.expect, core::Expectation::OneToOne);
}

}  // namespace
}  // namespace varnolt::ui

namespace varnolt::ui {
namespace {

// The lines the match line shows until it settles on a count (or a failure).
std::vector<std::string> MatchLinesUntilCounted() {
  QLabel* line = control<QLabel>("lblMatch");
  std::vector<std::string> shown;
  // qWaitFor runs events between checks; each distinct text is recorded once, in order, until the
  // line starts with "Table 1: " (a count) or "Could not" (a failure), within 30 seconds.
  const bool settled = QTest::qWaitFor(
      [&] {
        const std::string text = line->text().toStdString();
        if (shown.empty() || shown.back() != text) shown.push_back(text);
        return text.rfind("Table 1: ", 0) == 0 || text.rfind("Could not", 0) == 0;
      },
      30000);
  EXPECT_TRUE(settled) << testing::PrintToString(shown);
  return shown;
}

std::string PreviewLine(db::OdbcConnection& server, const join::JoinSide& a, const join::JoinSide& b,
                        join::JoinKind kind = join::JoinKind::Full, const core::JoinOptions& options = {}) {
  // Formats the preview with the page's own MatchLine, so the strings compare directly; kind
  // defaults to Full, which the first check uses as the page's starting kind.
  return MatchLine(join::PreviewJoin(server, a, b, kind, options)).toStdString();
}

// The match line counts the join as it stands chosen, as --preview counts it, and a field
// changed while a count runs shows the new count, never the old.
TEST_F(JoinChoicesTest, TheMatchLineCountsTheChosenJoinAsThePreviewDoes) {
  EXPECT_EQ(control<QLabel>("lblMatch")->text().toStdString().rfind("Choose a table", 0), 0u);
  click("List1", a_);
  click("List2", "DEPTNO");
  click("List3", b_);
  click("List4", "DEPTNO");
  std::vector<std::string> shown = MatchLinesUntilCounted();
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown.back(), PreviewLine(server_, {a_, {"DEPTNO"}}, {b_, {"DEPTNO"}}));

  chooseKind("Only rows that match");
  control<QCheckBox>("chkIgnoreCase")->setChecked(true);
  click("List2", "Id");
  click("List4", "ID");
  click("List4", "LOC");
  // LOC then ID in quick succession: the count for LOC may still be running when ID is chosen.
  click("List4", "ID");
  core::JoinOptions loose;
  loose.matching.ignoreCase = true;
  shown = MatchLinesUntilCounted();
  const std::string byLoc = PreviewLine(server_, {a_, {"Id"}}, {b_, {"LOC"}}, join::JoinKind::Inner, loose);
  const std::string byId = PreviewLine(server_, {a_, {"Id"}}, {b_, {"ID"}}, join::JoinKind::Inner, loose);
  EXPECT_EQ(shown.back(), byId);
  // The stale count can be told apart only when the two lines differ.
  if (byLoc != byId) {
    EXPECT_EQ(std::count(shown.begin(), shown.end(), byLoc), 0) << testing::PrintToString(shown);
  }
  chooseKind("All rows of both tables");
  control<QCheckBox>("chkIgnoreCase")->setChecked(false);
}

}  // namespace
}  // namespace varnolt::ui

namespace varnolt::ui {
namespace {

// "Stop if a key repeats in:" ends the run before anything is copied or written when a
// key value repeats where it may not, naming it in the page's error box; with the table
// whose keys repeat allowed to, the join is written.
TEST_F(JoinChoicesTest, StopIfAKeyRepeatsEndsTheRunBeforeAnythingIsWritten) {
  click("List1", a_);
  click("List2", "DEPTNO");
  click("List3", b_);
  click("List4", "DEPTNO");
  auto* expect = control<QComboBox>("cboExpect");
  // "Table 2" forbids repeated keys in table 2; b_ has DEPTNO 20 in 3 rows, which the box must
  // name.
  expect->setCurrentIndex(expect->findText("Table 2"));
  const std::string result = UniqueName("GUARDED");
  const DroppedAtEnd dropResult(result);
  sandbox_.dialogs.textAnswers = {result};

  control<QPushButton>("PushButton2")->click();

  // The only box is the error, with no name prompt before it, so the check runs before the name is
  // asked for.
  ASSERT_EQ(sandbox_.dialogs.boxes.size(), 1u) << testing::PrintToString(sandbox_.dialogs.texts());
  const std::string& text = sandbox_.dialogs.boxes[0].text;
  EXPECT_NE(text.find(b_), std::string::npos) << text;
  EXPECT_NE(text.find("20"), std::string::npos) << text;
  EXPECT_NE(text.find("3 rows"), std::string::npos) << text;
  EXPECT_FALSE(oracle::TableExists(server_, result));
  EXPECT_EQ(control<QLabel>("lblWritten")->text(), "Nothing was written.");

  expect->setCurrentIndex(expect->findText("No check"));
  // Nothing was written, so the same result name is still free for the run with "No check".
  EXPECT_EQ(joinOnThePage(result), test::ServerOwnJoin(server_, a_, "DEPTNO", b_, "DEPTNO"));
}

}  // namespace
}  // namespace varnolt::ui

namespace varnolt::ui {
namespace {

// Where the live count cannot count, the match line says why in words, once, and never
// shows the count of the choice before: a table chosen that is gone (its fields cannot
// be listed either), a type a typed result refuses, a server that cannot be reached.
TEST_F(JoinChoicesTest, AFailedCountSaysWhyOnceAndNeverShowsTheCountBefore) {
  const std::string gone = UniqueName("GONE"), spans = UniqueName("SPANS");
  DroppedAtEnd dropGone(gone), dropSpans(spans);
  test::CreateServerTable(server_, gone, R"("DEPTNO" integer)", {{"10"}});
  test::CreateServerTable(server_, spans, R"("DEPTNO" integer, "SPAN" interval)", {{"10", "1 day"}});
  // Reloads the lists so that gone and spans, made after SetUp, can be clicked.
  form2().Form_Load();
  click("List1", a_);
  click("List2", "DEPTNO");
  click("List3", b_);
  click("List4", "DEPTNO");
  const std::string counted = MatchLinesUntilCounted().back();
  ASSERT_EQ(counted.rfind("Table 1: ", 0), 0u) << counted;
  // The login page's Text1 is saved here so the unreachable-server case can change it and the end
  // of the test can restore it.
  auto* sid = test::PageControl<QLineEdit>(form1(), "Text1");
  const QString reachable = sid->text();

  const struct {
    const char* label;
    std::function<void()> choose;
    std::string why;  // the line once the count has failed; "…" stands for the provider's text
  } cases[] = {
      {"a table gone",
       [&] {
         server_.execute(R"(DROP TABLE ")" + gone + '"');
         click("List1", gone);
         // Clicking the dropped table also fails to list its fields, which raises one box.
         EXPECT_EQ(sandbox_.dialogs.boxes.size(), 1u) << "its fields cannot be listed either";
       },
       "Could not count the matches: table 1, " + gone + ", is no longer on the server."},
      {"a type a typed result refuses",
       [&] {
         click("List1", a_);
         click("List2", "DEPTNO");
         click("List3", spans);
         click("List4", "DEPTNO");
         control<QCheckBox>("chkKeepTypes")->setChecked(true);
       },
       "Could not count the matches: the column SPAN of " + spans +
           " is of type interval, which a result cannot keep typed; join these tables without \u201cKeep column "
           "types\u201d."},
      {"a server that cannot be reached",
       [&] {
         control<QCheckBox>("chkKeepTypes")->setChecked(false);
         // Another loopback address, where nothing listens.
         sid->setText("127.0.0.3");
         chooseKind("Only rows that match");
       },
       "Could not count the matches: the server cannot be reached (…)."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    sandbox_.dialogs.boxes.clear();
    c.choose();
    const std::vector<std::string> shown = MatchLinesUntilCounted();
    // In no case may the count shown before the change appear among the lines.
    EXPECT_EQ(std::count(shown.begin(), shown.end(), counted), 0) << testing::PrintToString(shown);
    const std::string line = shown.back();
    // Where the expected line holds "…", only the text before and after it is compared, and the
    // provider's text must stay on one line.
    const std::size_t provider = c.why.find("…");
    if (provider == std::string::npos) {
      EXPECT_EQ(line, c.why);
    } else {
      EXPECT_EQ(line.substr(0, provider), c.why.substr(0, provider)) << line;
      EXPECT_TRUE(line.ends_with(c.why.substr(provider + std::string("…").size()))) << line;
      EXPECT_EQ(line.find('\n'), std::string::npos) << line;
    }
    // Searching from offset 1 skips the leading phrase, so any hit means the failure was said
    // twice.
    EXPECT_EQ(line.find("Could not count", 1), std::string::npos) << "said once: " << line;
  }
  // Restores the server address and the default kind for the tests that follow.
  sid->setText(reachable);
  chooseKind("All rows of both tables");
}

}  // namespace
}  // namespace varnolt::ui
