#pragma once

#include <QWidget>
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "core/login.h"
#include "join/join_page_model.h"
#include "ui/join_page.h"
#include "ui/join_page_adapter.h"
#include "ui/latest_work.h"
#include "ui/match_counter.h"
#include "ui/page_command.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QTimer;

namespace varnolt::ui {

class JoinChoicesPanel;
class KeyFieldPicker;

// The join page: two panes of tables and their fields, the duplicate-name suffix,
// "Start Joining", "< Back" and the progress bar; beside them the join's further choices.
class Form2 : public QWidget {
  Q_OBJECT

 public:
  explicit Form2(QWidget* parent = nullptr);
  ~Form2() override;

  // Dresses the page and refills both table lists from the current login.
  void Form_Load();
  bool isLoaded() const { return loaded_; }

  void List1_Click();
  void List3_Click();
  void PushButton2_Click();  // "Start Joining"
  void PushButton5_Click();  // "< Back"
  void cmdCopyCommand_Click();  // "Copy as Command"

  // Table 2 from the database of that login, or from the page's again: list3 and its
  // schemas follow, and the join in the server is unavailable while it is another's.
  void UseSecondDatabase(const std::optional<core::Login>& login);

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void buildControls();
  void buildFurtherChoices();
  void FillTableList(QListWidget* list);
  void FillFieldList(QListWidget* tableList, QListWidget* fieldList);
  void FillTablesAndSchemas(QListWidget* tableList);
  void FillSchemas(QListWidget* tableList, const std::vector<std::string>& names);
  void SchemaChosen(QListWidget* tableList, QListWidget* fieldList);
  void ChooseSecondDatabase();
  void ChoicesChanged();
  void Recount(const join::PageSnapshot& now);
  JoinChoices choices() const;
  // The page's widgets as the join run and the snapshot read them.
  JoinPageAdapter::Widgets widgets();
  // The login and schema whose tables the list shows.
  core::Login listLogin(const QListWidget* tableList) const;
  std::string listOwner(const QListWidget* tableList) const;

  QGroupBox* fraTables;
  QGroupBox* Frame1;
  QGroupBox* Frame2;
  QLabel* Label1;
  QLabel* Label2;
  QLabel* Label3;
  QLabel* Label4;
  QLabel* Label5;
  QListWidget* List1;
  QListWidget* List2;
  QListWidget* List3;
  QListWidget* List4;
  QLineEdit* Text1;
  QPushButton* PushButton2;
  QPushButton* PushButton5;
  QProgressBar* ProgressBar1;
  QPushButton* cmdCopyCommand = nullptr;
  JoinChoicesPanel* panel_ = nullptr;
  KeyFieldPicker* keys2_ = nullptr;
  KeyFieldPicker* keys4_ = nullptr;
  // The reads of each schema list, list1's and list3's.
  std::array<LatestWork*, 2> schemaReads_{};
  MatchCounter* counter_ = nullptr;
  QTimer* recount_ = nullptr;
  // What the next count asks, once the user pauses.
  MatchQuestion question_;
  join::JoinPageModel model_;
  // The join the page last wrote, which the copied command names the table of.
  LastWrittenJoin lastWritten_;

  // The login of table 2's database when it is not the page's.
  std::optional<core::Login> loginB_;

  bool loaded_ = false;
  // A join run yields to the event loop; meanwhile "Start Joining" and "< Back" are ignored.
  bool joining_ = false;
  // Set when the user closes the page, so that a run in progress stops.
  bool closing_ = false;
};

}  // namespace varnolt::ui
