/*
 * Builds the join page's column of further choices: three stacked frames for the join, its keys
 * and result, and the comparison, plus a line of what a run wrote and a Details button placed on
 * the page itself. Captions and tips come from the join option table, which also turns control
 * text into JoinChoices and into settings. At construction the controls are built, then restored
 * from settings with restoring_ set, then put in tab order. Afterwards each user change stores the
 * choices and calls the page's change callback, while offer() enables controls according to
 * whether the comparison entry is chosen.
 */
#include "ui/join_choices_panel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <array>
#include <utility>

#include "app/settings.h"
#include "join/option_table.h"
#include "ui/comparison_details.h"
#include "ui/labelled_combo_box.h"
#include "ui/page_controls.h"
#include "ui/twips.h"

namespace varnolt::ui {
namespace {

// The kinds in the order the list offers them, each in words.
constexpr std::array<std::pair<core::JoinKind, const char*>, 6> kKinds = {{
    {core::JoinKind::Full, "All rows of both tables"},
    {core::JoinKind::Left, "All rows of table 1"},
    {core::JoinKind::Right, "All rows of table 2"},
    {core::JoinKind::Inner, "Only rows that match"},
    {core::JoinKind::AOnly, "Rows of table 1 with no match"},
    {core::JoinKind::BOnly, "Rows of table 2 with no match"},
}};

// The kind list's entry of the comparison, which has no join kind.
constexpr int kCompareEntry = -1;

// The entries of the expectation list, each with its value. restore() finds the remembered entry
// by value, not by position.
constexpr std::array<std::pair<core::Expectation, const char*>, 4> kExpectations = {{
    {core::Expectation::Any, "No check"},
    {core::Expectation::OneToMany, "Table 1"},
    {core::Expectation::ManyToOne, "Table 2"},
    {core::Expectation::OneToOne, "Either table"},
}};

// Replaces the option's own tip on chkInServer while setSecondDatabase says the join in the server
// is unavailable.
constexpr const char* kInServerUnavailableTip =
    "Table 2 is in another database: only tables of one database can be joined in the server.";
// The which-side column name used when none is remembered. It is stored under its own key,
// WhichSideColumnName, not under an option's key.
constexpr const char* kDefaultWhichSideName = "SOURCE";
// Returned by refusedChoice when the option table refuses the tolerance text.
constexpr const char* kToleranceRefused =
    "Please give “Numbers equal within:” a number of 0 or more, such as 0.01, or leave it empty.";

// Where the panel stands, in twips: its frames in a column beside the page's first
// controls, as wide as theirs, so that the whole page fits a laptop's screen.
constexpr int kColumnLeft = 6360;
// The frame width leaves 6120 - 4740 - 120 = 1260 twips beside the written line for the Details
// button.
constexpr int kFrameWidth = 6120;
constexpr int kMargin = 120;
// The vertical gap between stacked frames: keys start at 120 + 2460 + 45 = 2625, and the
// comparison at 2625 + 2040 + 45 = 4710.
constexpr int kFrameGap = 45;
constexpr int kWrittenWidth = 4740;
// Four lines: a comparison with a long name, large counts and rejected rows.
constexpr int kWrittenHeight = 915;
// The join frame holds three lines of counts, or of why there are none.
constexpr int kJoinHeight = 2460;

// Converts by pointer and length, so the view needs no terminating zero.
QString Words(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// Gives the fallback when the setting has no stored value.
QString Setting(std::string_view key, const QString& fallback = {}) {
  return app::ReadSetting(app::kSettingsApplication, app::kSettingsSection, Words(key), fallback);
}

void Store(std::string_view key, const QString& text) {
  app::WriteSetting(app::kSettingsApplication, app::kSettingsSection, Words(key), text);
}

// The control name must be one the option table knows, since the result is dereferenced with no
// check.
const join::JoinOption& OptionOf(const char* control) { return *join::FindJoinOptionOfControl(control); }

// The comparison: an entry of the kind list, whose option is not the list's first.
const join::JoinOption& CompareOption() { return *join::FindJoinOption("--compare"); }

// The check box of a join option, captioned as the option table has it.
QCheckBox* MakeCheck(QWidget* parent, const char* name) {
  // The check box's object name is the option's control name; checks() later finds the box again
  // by that name.
  const join::JoinOption& option = OptionOf(name);
  auto* check = MakeControl<QCheckBox>(parent, name);
  check->setText(Words(option.caption));
  check->setAccessibleName(check->text());
  if (!option.tip.empty()) check->setToolTip(Words(option.tip));
  return check;
}

// What the window remembered for the option, or its default.
QString Remembered(const join::JoinOption& option) {
  // An option with no stored setting shows the option table's default text.
  return Setting(option.settingsKey, Words(join::DefaultText(option)));
}

}  // namespace

// The page is the QObject parent, so the panel lives as long as the page. Restoring before wiring
// the tab order means the controls already hold their remembered values.
JoinChoicesPanel::JoinChoicesPanel(QWidget* page, int writtenTop, QWidget* previous) : QObject(page) {
  build(page, writtenTop);
  restore();
  // previous is the page's last control, so the panel's controls follow it in the tab order.
  QWidget* order[] = {previous,      cboKind,       cboSchema1,   cboSchema2,   cmdSecondDatabase,
                      chkIgnoreCase, chkNullsMatch, chkTrimKeys,  chkMergeKeys, chkLeadingZeros,
                      chkKeepTypes,  chkWhichSide,  txtWhichSide, cboExpect,    chkInServer,
                      // The comparison's choices, and the details of what it wrote.
                      chkValuesIgnoreCase, chkValuesTrim, txtTolerance, chkAllRows, cmdDetails};
  // With no previous control the chain starts at cboKind → cboSchema1, so no null widget is ever
  // linked.
  for (std::size_t i = previous ? 1 : 2; i < std::size(order); ++i) QWidget::setTabOrder(order[i - 1], order[i]);
}

void JoinChoicesPanel::build(QWidget* page, int writtenTop) {
  // The written line is placed on the page, not in a frame, at the height the page passes in.
  lblWritten = MakeLabel(page, "lblWritten", "");
  lblWritten->setWordWrap(true);
  lblWritten->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  PlaceInTwips(lblWritten, kMargin, writtenTop, kWrittenWidth, kWrittenHeight);
  cmdDetails = MakeControl<QPushButton>(page, "cmdDetails");
  cmdDetails->setText("Details…");
  cmdDetails->setAccessibleName(cmdDetails->text());
  cmdDetails->setToolTip("What the comparison found in each compared column.");
  // The button's left edge is 120 + 4740 + 120 = 4980 twips, and it is 1260 twips wide, so it ends
  // level with the frames' width.
  PlaceInTwips(cmdDetails, kMargin + kWrittenWidth + kMargin, writtenTop, kFrameWidth - kWrittenWidth - kMargin, 345);
  // Hidden until setComparison receives a summary.
  cmdDetails->hide();
  OnClick(cmdDetails, [this] { showDetails(); });

  const int joinTop = kMargin;
  fraJoin = MakeFrame(page, "fraJoin", "Join");
  PlaceInTwips(fraJoin, kColumnLeft, joinTop, kFrameWidth, kJoinHeight);
  lblKind = MakeLabel(fraJoin, "lblKind", Words(OptionOf("cboKind").caption));
  PlaceInTwips(lblKind, 240, 330, 1320, 255);
  cboKind = MakeControl<LabelledComboBox>(fraJoin, "cboKind");
  // Each kind entry carries its JoinKind as an int. The comparison entry comes last, after the six
  // kinds, and carries kCompareEntry.
  for (const auto& [kind, words] : kKinds) cboKind->addItem(words, static_cast<int>(kind));
  cboKind->addItem(Words(CompareOption().caption), kCompareEntry);
  PlaceInTwips(cboKind, 1560, 300, 4335, 315);
  lblSchema1 = MakeLabel(fraJoin, "lblSchema1", "Table 1 schema:");
  PlaceInTwips(lblSchema1, 240, 690, 1500, 255);
  cboSchema1 = MakeControl<LabelledComboBox>(fraJoin, "cboSchema1");
  PlaceInTwips(cboSchema1, 1740, 660, 1260, 315);
  lblSchema2 = MakeLabel(fraJoin, "lblSchema2", "Table 2 schema:");
  PlaceInTwips(lblSchema2, 3120, 690, 1500, 255);
  cboSchema2 = MakeControl<LabelledComboBox>(fraJoin, "cboSchema2");
  PlaceInTwips(cboSchema2, 4620, 660, 1275, 315);
  cmdSecondDatabase = MakeControl<QPushButton>(fraJoin, "cmdSecondDatabase");
  cmdSecondDatabase->setText("Table 2 from Another Database...");
  PlaceInTwips(cmdSecondDatabase, 240, 1035, 3360, 345);
  lblSecondDatabase = MakeLabel(fraJoin, "lblSecondDatabase", "");
  PlaceInTwips(lblSecondDatabase, 3720, 1080, 2175, 255);
  lblPairs = MakeLabel(fraJoin, "lblPairs", "");
  PlaceInTwips(lblPairs, 240, 1440, 5655, 255);
  lblMatch = MakeLabel(fraJoin, "lblMatch", "");
  lblMatch->setWordWrap(true);
  lblMatch->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  PlaceInTwips(lblMatch, 240, 1710, 5655, 690);

  const int keysTop = joinTop + kJoinHeight + kFrameGap;
  fraKeys = MakeFrame(page, "fraKeys", "Keys and Result");
  PlaceInTwips(fraKeys, kColumnLeft, keysTop, kFrameWidth, 2040);
  chkIgnoreCase = MakeCheck(fraKeys, "chkIgnoreCase");
  PlaceInTwips(chkIgnoreCase, 240, 270, 2760, 255);
  chkTrimKeys = MakeCheck(fraKeys, "chkTrimKeys");
  PlaceInTwips(chkTrimKeys, 240, 540, 2760, 255);
  chkLeadingZeros = MakeCheck(fraKeys, "chkLeadingZeros");
  PlaceInTwips(chkLeadingZeros, 240, 810, 2760, 255);
  chkNullsMatch = MakeCheck(fraKeys, "chkNullsMatch");
  PlaceInTwips(chkNullsMatch, 3120, 270, 2775, 255);
  chkMergeKeys = MakeCheck(fraKeys, "chkMergeKeys");
  PlaceInTwips(chkMergeKeys, 3120, 540, 2775, 255);
  chkWhichSide = MakeCheck(fraKeys, "chkWhichSide");
  PlaceInTwips(chkWhichSide, 240, 1110, 2160, 255);
  txtWhichSide = MakeControl<QLineEdit>(fraKeys, "txtWhichSide");
  // The check box beside it is its label.
  txtWhichSide->setAccessibleName(chkWhichSide->text());
  PlaceInTwips(txtWhichSide, 2400, 1080, 1500, 315);
  lblExpect = MakeLabel(fraKeys, "lblExpect", Words(OptionOf("cboExpect").caption));
  PlaceInTwips(lblExpect, 240, 1440, 2040, 255);
  cboExpect = MakeControl<LabelledComboBox>(fraKeys, "cboExpect");
  for (const auto& [expectation, words] : kExpectations) cboExpect->addItem(words, static_cast<int>(expectation));
  PlaceInTwips(cboExpect, 2400, 1410, 1500, 315);
  chkKeepTypes = MakeCheck(fraKeys, "chkKeepTypes");
  PlaceInTwips(chkKeepTypes, 3120, 810, 2775, 255);
  chkInServer = MakeCheck(fraKeys, "chkInServer");
  PlaceInTwips(chkInServer, 240, 1740, 5655, 255);

  const int compareTop = keysTop + 2040 + kFrameGap;
  fraCompare = MakeFrame(page, "fraCompare", "Comparison");
  PlaceInTwips(fraCompare, kColumnLeft, compareTop, kFrameWidth, 1305);
  chkValuesIgnoreCase = MakeCheck(fraCompare, "chkValuesIgnoreCase");
  PlaceInTwips(chkValuesIgnoreCase, 240, 270, 2760, 255);
  chkValuesTrim = MakeCheck(fraCompare, "chkValuesTrim");
  PlaceInTwips(chkValuesTrim, 3120, 270, 2775, 255);
  lblTolerance = MakeLabel(fraCompare, "lblTolerance", Words(OptionOf("txtTolerance").caption));
  PlaceInTwips(lblTolerance, 240, 600, 2040, 255);
  txtTolerance = MakeControl<QLineEdit>(fraCompare, "txtTolerance");
  txtTolerance->setToolTip(Words(OptionOf("txtTolerance").tip));
  PlaceInTwips(txtTolerance, 2400, 570, 1500, 315);
  chkAllRows = MakeCheck(fraCompare, "chkAllRows");
  PlaceInTwips(chkAllRows, 240, 930, 5655, 255);

  LabelControl(lblKind, cboKind);
  LabelControl(lblSchema1, cboSchema1);
  LabelControl(lblSchema2, cboSchema2);
  LabelControl(lblExpect, cboExpect);
  LabelControl(lblTolerance, txtTolerance);
  // right_ is 6360 + 6120 + 120 = 12600 twips. For bottom_ with writtenTop 6225, the written line
  // ends at 7140, below the comparison frame's 4710 + 1305 = 6015, so bottom_ is 7260.
  right_ = kColumnLeft + kFrameWidth + kMargin;
  bottom_ = std::max(writtenTop + kWrittenHeight, compareTop + 1305) + kMargin;

  // Connected before the change handler, so when the kind changes Qt runs offer() before
  // changed().
  connect(cboKind, &QComboBox::currentIndexChanged, this, [this] { offer(); });
  for (QComboBox* combo : {cboKind, cboExpect}) {
    connect(combo, &QComboBox::currentIndexChanged, this, [this] { changed(); });
  }
  // Every check box found by checks() stores the choices and calls back when toggled, chkWhichSide
  // included.
  for (const auto& [check, option] : checks()) connect(check, &QCheckBox::toggled, this, [this] { changed(); });
  connect(chkWhichSide, &QCheckBox::toggled, this, [this] { offer(); });
  // textEdited fires only on user edits, not on setText, so restoring these fields calls nothing
  // back.
  for (QLineEdit* field : {txtWhichSide, txtTolerance})
    connect(field, &QLineEdit::textEdited, this, [this] { changed(); });
}

// Walks the option table in its own order and finds, in either frame, a check box named after each
// option. Options without a check box, such as cboKind or txtTolerance, find none and are left
// out.
std::vector<std::pair<QCheckBox*, const join::JoinOption*>> JoinChoicesPanel::checks() const {
  std::vector<std::pair<QCheckBox*, const join::JoinOption*>> checks;
  for (const join::JoinOption& option : join::JoinOptionTable()) {
    for (const QGroupBox* frame : {fraKeys, fraCompare}) {
      if (auto* check = frame->findChild<QCheckBox*>(Words(option.control))) checks.emplace_back(check, &option);
    }
  }
  return checks;
}

// The comparison entry is told apart by its item data, not by its position.
bool JoinChoicesPanel::comparing() const { return cboKind->currentData().toInt() == kCompareEntry; }

bool JoinChoicesPanel::offered(const QWidget* control) const {
  // When comparing, every control is offered except merge keys and the which-side pair. When
  // joining, everything outside the comparison frame is offered, so chkInServer is offered in both
  // cases.
  if (comparing()) return control != chkMergeKeys && control != chkWhichSide && control != txtWhichSide;
  return !fraCompare->isAncestorOf(control);
}

void JoinChoicesPanel::offer() {
  for (QWidget* joinOnly : {chkMergeKeys, chkWhichSide}) joinOnly->setEnabled(offered(joinOnly));
  // The name field is enabled only while its check box is both offered and ticked.
  txtWhichSide->setEnabled(offered(txtWhichSide) && chkWhichSide->isChecked());
  fraCompare->setEnabled(comparing());
}

// Each choice as the option table reads its remembered text; a text it does not take
// leaves the choice as it starts.
void JoinChoicesPanel::restore() {
  // Setting indexes and ticks below fires the change signals; restoring_ stops changed() from
  // storing half-restored choices or calling back.
  restoring_ = true;
  join::JoinDefinition restored;
  // Each option parses its remembered text into restored, so restored holds the option table's own
  // reading of the settings.
  for (const join::JoinOption* option : {&OptionOf("cboKind"), &OptionOf("cboExpect"), &CompareOption()})
    option->set(restored, Remembered(*option).toStdString());
  // A remembered comparison wins over the remembered kind.
  const int kind = restored.options.compare ? kCompareEntry : static_cast<int>(restored.kind);
  // findData gives -1 for a value the list lacks; max turns that into 0, the first entry, "All
  // rows of both tables".
  cboKind->setCurrentIndex(std::max(0, cboKind->findData(kind)));
  cboExpect->setCurrentIndex(std::max(0, cboExpect->findData(static_cast<int>(restored.options.expect))));
  // A check box is remembered as "1" or "0", whatever the option's own text.
  for (const auto& [check, option] : checks()) check->setChecked(Remembered(*option) == "1");
  txtWhichSide->setText(Setting("WhichSideColumnName", kDefaultWhichSideName));
  txtTolerance->setText(Remembered(OptionOf("txtTolerance")));
  // Called directly, because a restored index equal to the current one fires no signal.
  offer();
  restoring_ = false;
}

// A choice is remembered as the user left it, even while unavailable.
void JoinChoicesPanel::remember() const {
  // Kind, expectation and comparison are stored as the option table writes them from choices();
  // the check boxes are stored from their ticks instead, so an unavailable one keeps its state.
  const JoinChoices now = choices();
  for (const join::JoinOption* option : {&OptionOf("cboKind"), &OptionOf("cboExpect"), &CompareOption()})
    Store(option->settingsKey, QString::fromStdString(option->text(now)));
  for (const auto& [check, option] : checks()) Store(option->settingsKey, check->isChecked() ? "1" : "0");
  Store("WhichSideColumnName", txtWhichSide->text());
  Store(OptionOf("txtTolerance").settingsKey, txtTolerance->text());
}

void JoinChoicesPanel::changed() {
  if (restoring_) return;
  remember();
  // An empty callback, such as the one the page sets while it is being destroyed, is skipped.
  if (changed_) changed_();
}

JoinChoices JoinChoicesPanel::choices() const {
  JoinChoices choices;
  if (comparing()) {
    // The comparison is set through its option, and the kind keeps the JoinChoices default.
    CompareOption().set(choices, "1");
  } else {
    choices.kind = static_cast<core::JoinKind>(cboKind->currentData().toInt());
  }
  choices.options.expect = static_cast<core::Expectation>(cboExpect->currentData().toInt());
  for (const auto& [check, option] : checks()) {
    if (!offered(check)) continue;
    // The which-side column's check box says whether there is one; the field beside it
    // names it.
    if (check == chkWhichSide) {
      // An unticked which-side box sets nothing, so choices keeps its default for that option.
      if (check->isChecked()) option->set(choices, txtWhichSide->text().toStdString());
    } else {
      option->set(choices, check->isChecked() ? "1" : "0");
    }
  }
  // A tolerance the option refuses is left out: refusedChoice() says so before a run.
  const QString tolerance = txtTolerance->text().trimmed();
  if (offered(txtTolerance) && !tolerance.isEmpty()) OptionOf("txtTolerance").set(choices, tolerance.toStdString());
  return choices;
}

std::string JoinChoicesPanel::refusedChoice() const {
  const QString tolerance = txtTolerance->text().trimmed();
  if (!offered(txtTolerance) || tolerance.isEmpty()) return {};
  JoinChoices scratch;
  // The option is tried on a scratch copy: a non-empty result from set means the text was refused,
  // and the scratch copy is discarded.
  return OptionOf("txtTolerance").set(scratch, tolerance.toStdString()).empty() ? std::string() : kToleranceRefused;
}

void JoinChoicesPanel::setSecondDatabase(const QString& description, bool inServerAvailable) {
  lblSecondDatabase->setText(description);
  // A long service name is cut off at the frame's edge; the tooltip has it whole.
  lblSecondDatabase->setToolTip(description);
  // Disabling leaves the tick as it was; choices() still reads it, because offered() ignores
  // whether the box is enabled.
  chkInServer->setEnabled(inServerAvailable);
  chkInServer->setToolTip(inServerAvailable ? Words(OptionOf("chkInServer").tip) : kInServerUnavailableTip);
}

void JoinChoicesPanel::setComparison(std::optional<join::ComparisonSummary> summary) {
  comparison_ = std::move(summary);
  cmdDetails->setVisible(comparison_.has_value());
  // Any open details window describes the earlier run, so it is closed even when a new summary
  // arrives.
  if (details_) details_->close();
}

void JoinChoicesPanel::showDetails() {
  if (!comparison_) return;
  if (details_) details_->close();
  // Parented to the page's window, and any earlier details window is closed first, so at most one
  // of those made here stays open.
  details_ = new ComparisonDetails(cmdDetails->window(), *comparison_);
  details_->show();
}

}  // namespace varnolt::ui
