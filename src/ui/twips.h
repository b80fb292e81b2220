#pragma once

#include <QFont>
#include <QWidget>

namespace varnolt::ui {

// Page layouts are given in twips: 15 to a pixel at 96 dpi, scaled by the screen's dpi.
int TwipsToPixels(int twips, const QWidget* widget);
int PixelsToTwips(int pixels, const QWidget* widget);

// Places a control at left, top, width, height given in twips, relative to its container.
void PlaceInTwips(QWidget* widget, int left, int top, int width, int height);

// Arial bold at the given size: 9 pt for page text, 11.25 pt for push buttons.
QFont PageFont(double points = 9.0);
inline constexpr double kButtonFontPoints = 11.25;

}  // namespace varnolt::ui
