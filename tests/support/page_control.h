#pragma once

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

}  // namespace varnolt::test
