#pragma once

#include <QString>
#include <functional>

class QGroupBox;
class QLabel;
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

// Runs the handler on every click of the button. A failure that escapes it is shown in
// a plain box and never reaches Qt's own code.
void OnClick(QPushButton* button, std::function<void()> handler);

}  // namespace varnolt::ui
