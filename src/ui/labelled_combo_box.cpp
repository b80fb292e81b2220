/*
 * Gives LabelledComboBox its own accessibility interface, which reports the current entry as the
 * value and leaves every other text to the plain widget interface.
 */
#include "ui/labelled_combo_box.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace varnolt::ui {
namespace {

class LabelledComboAccessible final : public QAccessibleWidget {
 public:
  explicit LabelledComboAccessible(QComboBox* combo) : QAccessibleWidget(combo, QAccessible::ComboBox) {}

  QString text(QAccessible::Text kind) const override {
    if (kind == QAccessible::Value) return static_cast<const QComboBox*>(widget())->currentText();
    return QAccessibleWidget::text(kind);
  }
};

QAccessibleInterface* LabelledComboFactory(const QString& key, QObject* object) {
  if (key == QLatin1String(LabelledComboBox::staticMetaObject.className())) {
    return new LabelledComboAccessible(static_cast<LabelledComboBox*>(object));
  }
  return nullptr;
}

}  // namespace

LabelledComboBox::LabelledComboBox(QWidget* parent) : QComboBox(parent) {
  // The static's initializer runs once, at the first box built, so the factory is installed a
  // single time.
  [[maybe_unused]] static const bool installed = [] {
    QAccessible::installFactory(LabelledComboFactory);
    return true;
  }();
}

}  // namespace varnolt::ui
