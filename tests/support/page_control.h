#pragma once

#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace varnolt::test {

// A page's control found by its design name; a missing one fails the test.
template <class T>
T* PageControl(QWidget& page, const char* name) {
  T* found = page.findChild<T*>(name);
  EXPECT_NE(found, nullptr) << name;
  return found;
}

// Chooses the join kind with these words on the join page.
inline void ChooseKind(QWidget& page, const char* words) {
  auto* kinds = PageControl<QComboBox>(page, "cboKind");
  const int index = kinds->findText(QString::fromUtf8(words));
  ASSERT_GE(index, 0) << words;
  kinds->setCurrentIndex(index);
}

// Types the text into the page's field as a user does, replacing what it held.
inline void TypeInto(QWidget& page, const char* field, const char* text) {
  auto* edit = PageControl<QLineEdit>(page, field);
  edit->selectAll();
  QTest::keyClick(edit, Qt::Key_Delete);
  QTest::keyClicks(edit, text);
}

}  // namespace varnolt::test
