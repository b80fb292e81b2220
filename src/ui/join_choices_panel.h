#pragma once

#include <QObject>
#include <QPointer>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "join/comparison_summary.h"
#include "join/option_table.h"
#include "ui/join_page.h"

class QCheckBox;
class QComboBox;
class QDialog;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace varnolt::ui {

// The join page's controls beyond its first ones: under them the line that tells what a
// join wrote, with "Details…" of a comparison beside it; beside them the join's kind (or
// the comparison), the schema of each table list, a second database for table 2, the key
// pairs and their match counts, how keys match, what the result holds and what a
// comparison takes. Each choice is remembered in the settings file as it changes.
class JoinChoicesPanel final : public QObject {
 public:
  // Builds the controls on the page: the written line at writtenTop (in twips), the frames
  // beside the first controls, all after `previous` in the tab order, with the choices last
  // remembered.
  JoinChoicesPanel(QWidget* page, int writtenTop, QWidget* previous);

  // The page's width and height with the panel, in twips.
  int right() const { return right_; }
  int bottom() const { return bottom_; }

  // Kind, how keys match, what the result holds, typed values, the in-server join and the
  // comparison, each as its control has it; a choice the kind does not take is left out.
  JoinChoices choices() const;

  // What must be put right before a run can start, in words; empty when nothing.
  std::string refusedChoice() const;

  // Runs after every change of a choice that changes the join's rows or counts.
  void onChange(std::function<void()> changed) { changed_ = std::move(changed); }

  // Shows the second database table 2 is read from (none: the empty text), and whether
  // the server can join the tables: while it cannot, the in-server choice is
  // unavailable, its tooltip saying why.
  void setSecondDatabase(const QString& description, bool inServerAvailable);

  // What the last run compared, offered by "Details…"; none hides the button.
  void setComparison(std::optional<join::ComparisonSummary> summary);

  QComboBox* schema1() const { return cboSchema1; }
  QComboBox* schema2() const { return cboSchema2; }
  QPushButton* secondDatabaseButton() const { return cmdSecondDatabase; }
  QLabel* pairsLine() const { return lblPairs; }
  QLabel* matchLine() const { return lblMatch; }
  QLabel* writtenLine() const { return lblWritten; }

 private:
  void build(QWidget* page, int writtenTop);
  // Each check box with the join option it sets.
  std::vector<std::pair<QCheckBox*, const join::JoinOption*>> checks() const;
  bool comparing() const;
  // Whether the control's choice counts for the kind chosen: a comparison takes neither
  // merged keys nor the which-side column, a join none of the comparison's choices.
  bool offered(const QWidget* control) const;
  // Greys what the kind chosen does not take.
  void offer();
  void restore();
  void remember() const;
  void changed();
  void showDetails();

  QLabel* lblWritten;
  QPushButton* cmdDetails;
  QGroupBox* fraJoin;
  QLabel* lblKind;
  QComboBox* cboKind;
  QLabel* lblSchema1;
  QComboBox* cboSchema1;
  QLabel* lblSchema2;
  QComboBox* cboSchema2;
  QPushButton* cmdSecondDatabase;
  QLabel* lblSecondDatabase;
  QLabel* lblPairs;
  QLabel* lblMatch;
  QGroupBox* fraKeys;
  QCheckBox* chkIgnoreCase;
  QCheckBox* chkTrimKeys;
  QCheckBox* chkLeadingZeros;
  QCheckBox* chkNullsMatch;
  QCheckBox* chkMergeKeys;
  QCheckBox* chkWhichSide;
  QLineEdit* txtWhichSide;
  QLabel* lblExpect;
  QComboBox* cboExpect;
  QCheckBox* chkKeepTypes;
  QCheckBox* chkInServer;
  QGroupBox* fraCompare;
  QCheckBox* chkValuesIgnoreCase;
  QCheckBox* chkValuesTrim;
  QLabel* lblTolerance;
  QLineEdit* txtTolerance;
  QCheckBox* chkAllRows;

  int right_ = 0;
  int bottom_ = 0;
  bool restoring_ = false;
  std::function<void()> changed_;
  std::optional<join::ComparisonSummary> comparison_;
  QPointer<QDialog> details_;
};

}  // namespace varnolt::ui
