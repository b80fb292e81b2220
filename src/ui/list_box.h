#pragma once

#include <string>
#include <string_view>

namespace varnolt::ui {

// One list box of the join page, as the join run's front end reads and changes it.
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

// Whether the list box holds the name, ignoring case.
bool ListContains(const ListBox& list, std::string_view name);

// Removes every entry spelled exactly like the name; the others keep their order.
void RemoveListEntries(ListBox& list, std::string_view name);

}  // namespace varnolt::ui
