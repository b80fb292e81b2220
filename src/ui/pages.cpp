#include "ui/pages.h"

#include <memory>

#include "ui/form1.h"
#include "ui/form2.h"

namespace varnolt::ui {
namespace {
std::unique_ptr<Form1> loginPage;
std::unique_ptr<Form2> joinPage;
}  // namespace

Form1& form1() {
  if (!loginPage) loginPage = std::make_unique<Form1>();
  return *loginPage;
}

Form2& form2() {
  if (!joinPage) joinPage = std::make_unique<Form2>();
  return *joinPage;
}

void ShowJoinPage() {
  Form2& page = form2();
  if (page.isLoaded()) {
    page.show();
    return;
  }
  try {
    page.Form_Load();
  } catch (...) {
    page.show();
    throw;
  }
  page.show();
}

void DestroyPages() {
  joinPage.reset();
  loginPage.reset();
}

}  // namespace varnolt::ui
