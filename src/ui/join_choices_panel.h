#pragma once

#include <QObject>
#include <functional>
#include <utility>
#include <vector>

#include "join/option_table.h"
#include "ui/join_page.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace varnolt::ui {

// The join page's controls beyond its first ones, below them: the line that tells what
// a join wrote, the join's kind, the schema of each table list, a second database for
// table 2, the key pairs and their match counts, how keys match and what the result
// holds. Each choice is remembered in the settings file as it changes.
class JoinChoicesPanel final : public QObject {
 public:
  // Builds the controls on the page from top (in twips) down, after `previous` in the tab
  // order, with the choices last remembered.
  JoinChoicesPanel(QWidget* page, int top, QWidget* previous);

  // The page's height with the panel, in twips.
  int bottom() const { return bottom_; }

  // Kind, how keys match, what the result holds, typed values and the in-server join,
  // each as its control has it.
  JoinChoices choices() const;

  // Runs after every change of a choice that changes the join's rows or counts.
  void onChange(std::function<void()> changed) { changed_ = std::move(changed); }

  // Shows the second database table 2 is read from (none: the empty text), and whether
  // the server can join the tables: while it cannot, the in-server choice is
  // unavailable, its tooltip saying why.
  void setSecondDatabase(const QString& description, bool inServerAvailable);

  QComboBox* schema1() const { return cboSchema1; }
  QComboBox* schema2() const { return cboSchema2; }
  QPushButton* secondDatabaseButton() const { return cmdSecondDatabase; }
  QLabel* pairsLine() const { return lblPairs; }
  QLabel* matchLine() const { return lblMatch; }
  QLabel* writtenLine() const { return lblWritten; }

 private:
  void build(QWidget* page, int top);
  // Each check box with the join option it sets.
  std::vector<std::pair<QCheckBox*, const join::JoinOption*>> checks() const;
  void restore();
  void remember() const;
  void changed();

  QLabel* lblWritten;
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

  int bottom_ = 0;
  bool restoring_ = false;
  std::function<void()> changed_;
};

}  // namespace varnolt::ui
