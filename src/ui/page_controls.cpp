#include "ui/page_controls.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include "app/application.h"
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

void OnClick(QPushButton* button, std::function<void()> handler) {
  QObject::connect(button, &QPushButton::clicked, button,
                   [handler = std::move(handler)] { app::RunUntrappedHandler(handler); });
}

}  // namespace varnolt::ui
