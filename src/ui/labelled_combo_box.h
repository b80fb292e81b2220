#pragma once

#include <QComboBox>

namespace varnolt::ui {

// A drop-down list announced by its label, as the page's other fields are. Qt names a
// plain combo box after its current entry on Linux and leaves the label to a relation,
// so a screen reader's name for it would change with every choice; this one is named
// by its accessible name and gives the current entry as its value.
class LabelledComboBox final : public QComboBox {
  Q_OBJECT

 public:
  explicit LabelledComboBox(QWidget* parent = nullptr);
};

}  // namespace varnolt::ui
