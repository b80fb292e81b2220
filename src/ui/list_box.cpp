/*
 * Searches and prunes a ListBox through its virtual interface only: lookup compares lowercased
 * texts, removal exact ones.
 */
#include "ui/list_box.h"

#include "core/text_case.h"

namespace varnolt::ui {

bool ListContains(const ListBox& list, std::string_view name) {
  const std::string wanted = core::ToLower(name);
  bool found = false;
  for (int i = 0; i < list.count(); ++i) {
    if (core::ToLower(list.text(i)) == wanted) found = true;
  }
  return found;
}

void RemoveListEntries(ListBox& list, std::string_view name) {
  // Walks backwards so each removal leaves unvisited indices unchanged.
  for (int i = list.count() - 1; i >= 0; --i) {
    if (list.text(i) == name) list.removeItem(i);
  }
}

}  // namespace varnolt::ui
