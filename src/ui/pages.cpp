/*
 * Keeps the two pages in file-scope pointers, each created on its first access and destroyed only
 * by DestroyPages.
 */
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

void ShowPage(QWidget& page) {
  page.show();
  page.raise();
  page.activateWindow();
}

void ShowJoinPage() {
  Form2& page = form2();
  if (page.isLoaded()) {
    ShowPage(page);
    return;
  }
  try {
    page.Form_Load();
  } catch (...) {
    ShowPage(page);
    throw;
  }
  ShowPage(page);
}

void DestroyPages() {
  joinPage.reset();
  loginPage.reset();
}

}  // namespace varnolt::ui
