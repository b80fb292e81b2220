#include "ui/page_controls.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include "ui/twips.h"

namespace varnolt::ui {

QLabel* MakeLabel(QWidget* parent, const char* name, const QString& caption) {
  auto* label = MakeControl<QLabel>(parent, name);
  label->setText(caption);
  return label;
}

QGroupBox* MakeFrame(QWidget* parent, const char* name, const QString& caption) {
  auto* frame = MakeControl<QGroupBox>(parent, name);
  frame->setTitle(caption);
  return frame;
}

QPushButton* MakeButton(QWidget* parent, const char* name, const QString& caption) {
  auto* button = MakeControl<QPushButton>(parent, name);
  button->setText(caption);
  button->setFont(PageFont(kButtonFontPoints));
  return button;
}

}  // namespace varnolt::ui
