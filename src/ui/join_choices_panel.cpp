#include "ui/join_choices_panel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <array>
#include <utility>

#include "app/settings.h"
#include "join/option_table.h"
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

constexpr std::array<std::pair<core::Expectation, const char*>, 4> kExpectations = {{
    {core::Expectation::Any, "No check"},
    {core::Expectation::OneToMany, "Table 1"},
    {core::Expectation::ManyToOne, "Table 2"},
    {core::Expectation::OneToOne, "Either table"},
}};

constexpr const char* kInServerUnavailableTip =
    "Table 2 is in another database: only tables of one database can be joined in the server.";
constexpr const char* kDefaultWhichSideName = "SOURCE";

QString Words(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

QString Setting(std::string_view key, const QString& fallback = {}) {
  return app::ReadSetting(app::kSettingsApplication, app::kSettingsSection, Words(key), fallback);
}

void Store(std::string_view key, const QString& text) {
  app::WriteSetting(app::kSettingsApplication, app::kSettingsSection, Words(key), text);
}

const join::JoinOption& OptionOf(const char* control) { return *join::FindJoinOptionOfControl(control); }

// The check box of a join option, captioned as the option table has it.
QCheckBox* MakeCheck(QWidget* parent, const char* name) {
  const join::JoinOption& option = OptionOf(name);
  auto* check = MakeControl<QCheckBox>(parent, name);
  check->setText(Words(option.caption));
  check->setAccessibleName(check->text());
  if (!option.tip.empty()) check->setToolTip(Words(option.tip));
  return check;
}

// What the window remembered for the option, or its default.
QString Remembered(const join::JoinOption& option) {
  return Setting(option.settingsKey, Words(join::DefaultText(option)));
}

}  // namespace

JoinChoicesPanel::JoinChoicesPanel(QWidget* page, int top, QWidget* previous) : QObject(page) {
  build(page, top);
  restore();
  QWidget* order[] = {previous,      cboKind,       cboSchema1,   cboSchema2,      cmdSecondDatabase,
                      chkIgnoreCase, chkNullsMatch, chkTrimKeys,  chkMergeKeys,    chkLeadingZeros,
                      chkKeepTypes,  chkWhichSide,  txtWhichSide, cboExpect,       chkInServer};
  for (std::size_t i = previous ? 1 : 2; i < std::size(order); ++i) QWidget::setTabOrder(order[i - 1], order[i]);
}

void JoinChoicesPanel::build(QWidget* page, int top) {
  lblWritten = MakeLabel(page, "lblWritten", "");
  PlaceInTwips(lblWritten, 120, top, 6120, 255);

  const int joinTop = top + 285;
  fraJoin = MakeFrame(page, "fraJoin", "Join");
  PlaceInTwips(fraJoin, 120, joinTop, 6120, 2220);
  lblKind = MakeLabel(fraJoin, "lblKind", Words(OptionOf("cboKind").caption));
  PlaceInTwips(lblKind, 240, 330, 1320, 255);
  cboKind = MakeControl<LabelledComboBox>(fraJoin, "cboKind");
  for (const auto& [kind, words] : kKinds) cboKind->addItem(words, static_cast<int>(kind));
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
  PlaceInTwips(lblMatch, 240, 1710, 5655, 450);

  const int keysTop = joinTop + 2220 + 45;
  fraKeys = MakeFrame(page, "fraKeys", "Keys and Result");
  PlaceInTwips(fraKeys, 120, keysTop, 6120, 2040);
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

  LabelControl(lblKind, cboKind);
  LabelControl(lblSchema1, cboSchema1);
  LabelControl(lblSchema2, cboSchema2);
  LabelControl(lblExpect, cboExpect);
  bottom_ = keysTop + 2040 + 120;

  for (QComboBox* combo : {cboKind, cboExpect}) {
    connect(combo, &QComboBox::currentIndexChanged, this, [this] { changed(); });
  }
  for (const auto& [check, option] : checks()) connect(check, &QCheckBox::toggled, this, [this] { changed(); });
  connect(chkWhichSide, &QCheckBox::toggled, txtWhichSide, &QWidget::setEnabled);
  connect(txtWhichSide, &QLineEdit::textEdited, this, [this] { changed(); });
}

std::vector<std::pair<QCheckBox*, const join::JoinOption*>> JoinChoicesPanel::checks() const {
  std::vector<std::pair<QCheckBox*, const join::JoinOption*>> checks;
  for (const join::JoinOption& option : join::JoinOptionTable()) {
    if (auto* check = fraKeys->findChild<QCheckBox*>(Words(option.control))) checks.emplace_back(check, &option);
  }
  return checks;
}

// Each choice as the option table reads its remembered text; a text it does not take
// leaves the choice as it starts.
void JoinChoicesPanel::restore() {
  restoring_ = true;
  join::JoinDefinition restored;
  for (const char* control : {"cboKind", "cboExpect"}) {
    const join::JoinOption& option = OptionOf(control);
    option.set(restored, Remembered(option).toStdString());
  }
  cboKind->setCurrentIndex(std::max(0, cboKind->findData(static_cast<int>(restored.kind))));
  cboExpect->setCurrentIndex(std::max(0, cboExpect->findData(static_cast<int>(restored.options.expect))));
  // A check box is remembered as "1" or "0", whatever the option's own text.
  for (const auto& [check, option] : checks()) check->setChecked(Remembered(*option) == "1");
  txtWhichSide->setText(Setting("WhichSideColumnName", kDefaultWhichSideName));
  txtWhichSide->setEnabled(chkWhichSide->isChecked());
  restoring_ = false;
}

// A check box is remembered as the user left it, even while unavailable.
void JoinChoicesPanel::remember() const {
  const JoinChoices now = choices();
  for (const char* control : {"cboKind", "cboExpect"}) {
    const join::JoinOption& option = OptionOf(control);
    Store(option.settingsKey, QString::fromStdString(option.text(now)));
  }
  for (const auto& [check, option] : checks()) Store(option->settingsKey, check->isChecked() ? "1" : "0");
  Store("WhichSideColumnName", txtWhichSide->text());
}

void JoinChoicesPanel::changed() {
  if (restoring_) return;
  remember();
  if (changed_) changed_();
}

JoinChoices JoinChoicesPanel::choices() const {
  JoinChoices choices;
  choices.kind = static_cast<core::JoinKind>(cboKind->currentData().toInt());
  choices.options.expect = static_cast<core::Expectation>(cboExpect->currentData().toInt());
  for (const auto& [check, option] : checks()) {
    // The which-side column's check box says whether there is one; the field beside it
    // names it.
    if (check == chkWhichSide) {
      if (check->isChecked()) option->set(choices, txtWhichSide->text().toStdString());
    } else {
      option->set(choices, check->isChecked() ? "1" : "0");
    }
  }
  return choices;
}

void JoinChoicesPanel::setSecondDatabase(const QString& description, bool inServerAvailable) {
  lblSecondDatabase->setText(description);
  // A long service name is cut off at the frame's edge; the tooltip has it whole.
  lblSecondDatabase->setToolTip(description);
  chkInServer->setEnabled(inServerAvailable);
  chkInServer->setToolTip(inServerAvailable ? Words(OptionOf("chkInServer").tip) : kInServerUnavailableTip);
}

}  // namespace varnolt::ui
