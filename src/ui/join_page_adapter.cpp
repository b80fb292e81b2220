/*
 * Forwards the join run's requests to the page's Qt widgets: the four lists are wrapped once at
 * construction, while the suffix, progress bar, pointer and login are reached afresh on each call.
 */
#include "ui/join_page_adapter.h"

#include "ui/form1.h"
#include "ui/page_pointer.h"
#include "ui/pages.h"

namespace varnolt::ui {

JoinPageAdapter::JoinPageAdapter(const Widgets& widgets)
    : widgets_(widgets),
      list1_(widgets.list1),
      list2_(widgets.list2),
      list3_(widgets.list3),
      list4_(widgets.list4) {}

std::string JoinPageAdapter::suffixText() const { return widgets_.suffix->text().toStdString(); }

// The bar shows whole percents; the last row brings it to 100.
void JoinPageAdapter::setProgress(double percent) { widgets_.progress->setValue(static_cast<int>(percent)); }

void JoinPageAdapter::setPointer(Pointer pointer) { SetPagePointer(widgets_.page, pointer); }

core::Login JoinPageAdapter::login() { return form1().login(); }

}  // namespace varnolt::ui
