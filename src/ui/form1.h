#pragma once

#include <QWidget>

#include "core/login.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace varnolt::ui {

class LoginFields;

// The login page: the Oracle login, its test, help, the other product's link and
// "Next >". It is the start-up page and stays alive, hidden, while the join page is
// in use, since every Oracle connection reads the login from its fields.
class Form1 : public QWidget {
  Q_OBJECT

 public:
  explicit Form1(QWidget* parent = nullptr);

  // The start-up sequence; shows the login page unless it moved on to the join page. A
  // step that fails is reported in a plain box and the sequence goes on.
  void Form_Load();

  // The login as typed now. Stores a password the user changed first, so every
  // connection attempt leaves it in the secret store under this login.
  core::Login login();

  void PushButton1_Click();  // "?"
  void PushButton3_Click();  // "Next >"
  void PushButton4_Click();  // the other product's page
  void PushButton5_Click();  // "Test Connection"
  void PushButton6_Click();  // "Help"

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void buildControls();
  void restoreLoginFields();

  QGroupBox* Frame1;
  QGroupBox* Frame2;
  QLabel* Label1;
  QLabel* Label2;
  QLabel* Label4;
  QLineEdit* Text1;
  QLineEdit* Text2;
  QLineEdit* Text3;
  QPushButton* PushButton1;
  QPushButton* PushButton3;
  QPushButton* PushButton4;
  QPushButton* PushButton5;
  QPushButton* PushButton6;
  LoginFields* loginFields_;
};

}  // namespace varnolt::ui
