#pragma once

namespace varnolt::ui {

class Form1;
class Form2;

// The two pages: each is created on first use and lives until the program ends.
Form1& form1();
Form2& form2();

// Shows the join page; its first showing runs its initialisation. The page is shown
// even when that initialisation fails, so the user is never left without a window.
void ShowJoinPage();

// Discards both pages (tests start each case from fresh pages).
void DestroyPages();

}  // namespace varnolt::ui
