#pragma once

#include <QString>
#include <functional>

class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class QWidget;

namespace varnolt::ui {

// Creates a page's control under its design name, so it can be found by that name.
template <class T>
T* MakeControl(QWidget* parent, const char* name) {
  auto* control = new T(parent);
  control->setObjectName(name);
  return control;
}

// The captioned controls of the pages; push buttons in their larger font.
QLabel* MakeLabel(QWidget* parent, const char* name, const QString& caption);
QGroupBox* MakeFrame(QWidget* parent, const char* name, const QString& caption);
QPushButton* MakeButton(QWidget* parent, const char* name, const QString& caption);

// Makes the label name the control it stands beside: assistive technology announces
// the control by the label's caption, as a reader of the page sees it.
void LabelControl(QLabel* label, QWidget* control);

// Runs the handler on every click of the button, by the mouse or by Space, Return or
// Enter while it has the focus. A failure that escapes it is shown in a plain box and
// never reaches Qt's own code.
void OnClick(QPushButton* button, std::function<void()> handler);

// Runs the handler once each time the user chooses an entry of the list: every change of
// the selected entry (by mouse, arrow keys or typing its first letters) and a click on
// the entry already selected. Emptying the list runs nothing. Failures are shown as for
// OnClick.
void OnChoose(QListWidget* list, std::function<void()> handler);

}  // namespace varnolt::ui
