#pragma once

class QWidget;

namespace varnolt::ui {

class Form1;
class Form2;

// The two pages: each is created on first use and lives until the program ends.
Form1& form1();
Form2& form2();

// Shows a page and gives it the keyboard, so that one who works by keyboard goes on
// typing in the page that appeared rather than in none.
void ShowPage(QWidget& page);

// Shows the join page; its first showing runs its initialisation. The page is shown
// even when that initialisation fails, so the user is never left without a window.
void ShowJoinPage();

// Discards both pages (tests start each case from fresh pages).
void DestroyPages();

}  // namespace varnolt::ui
