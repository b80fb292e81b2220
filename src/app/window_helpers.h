#pragma once

#include <QColor>
#include <QString>
#include <QWidget>
#include <functional>

namespace varnolt::app {

// Centres a window on its screen: its outer size against the screen's full size, so a
// window larger than the screen gets a negative position.
void CenterOnScreen(QWidget* window);

// True when the path names an existing file; false for folders, for a path ending in a
// separator and for any failure.
bool FileExists(const QString& path);

// True in a debug build, where the splash is kept short.
bool IsDevelopmentRun();

// Gives a control a plain background colour of its own.
void SetBackgroundColour(QWidget* control, const QColor& colour);

// The page and its frames, labels, check boxes and option buttons take the system face colour.
void UseSystemFaceColour(QWidget* page);

// With x/o.cjs in the program's folder, the login page takes the face colour and the
// file's style sheet; without it the page keeps its design colours.
void ApplyLoginSkin(QWidget* loginPage);

// Opens the address in the user's browser without waiting; throws when it cannot.
void OpenWebPage(const QString& address);

// A fraction from 0 up to but excluding 1, from a generator freshly seeded from the clock.
double ClockSeededFraction();

// Draws a number from 1 to 100 and opens the publisher's home page when it is 7.
void HomePageDraw(const std::function<double()>& drawFraction = ClockSeededFraction);

}  // namespace varnolt::app
