#pragma once

#include <string>

namespace varnolt::core {

// One list box of a page, as the core reads and changes it.
class ListBox {
 public:
  virtual ~ListBox() = default;
  virtual int count() const = 0;
  virtual std::string text(int index) const = 0;
  virtual void addItem(const std::string& text) = 0;
  virtual void removeItem(int index) = 0;
  virtual void clear() = 0;
  // -1 when nothing is selected.
  virtual int selectedIndex() const = 0;
};

}  // namespace varnolt::core
