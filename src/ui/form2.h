#pragma once

#include <QWidget>

class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;

namespace varnolt::ui {

// The join page: two panes of tables and their fields, the duplicate-name suffix,
// "Start Joining", "< Back" and the progress bar.
class Form2 : public QWidget {
  Q_OBJECT

 public:
  explicit Form2(QWidget* parent = nullptr);

  // Dresses the page and refills both table lists from the current login.
  void Form_Load();
  bool isLoaded() const { return loaded_; }

  void List1_Click();
  void List3_Click();
  void PushButton2_Click();  // "Start Joining"
  void PushButton5_Click();  // "< Back"

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void buildControls();
  void FillTableList(QListWidget* list);
  void FillFieldList(QListWidget* tableList, QListWidget* fieldList);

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

  bool loaded_ = false;
  // A join run yields to the event loop; meanwhile "Start Joining" and "< Back" are ignored.
  bool joining_ = false;
  // Set when the user closes the page, so that a run in progress stops.
  bool closing_ = false;
};

}  // namespace varnolt::ui
