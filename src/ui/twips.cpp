#include "ui/twips.h"

#include <QtMath>

namespace varnolt::ui {

int TwipsToPixels(int twips, const QWidget* widget) {
  const int dpi = widget ? widget->logicalDpiX() : 96;
  return qRound(twips * dpi / 1440.0);
}

void PlaceInTwips(QWidget* widget, int left, int top, int width, int height) {
  widget->setGeometry(TwipsToPixels(left, widget), TwipsToPixels(top, widget), TwipsToPixels(width, widget),
                      TwipsToPixels(height, widget));
}

QFont PageFont(double points) {
  QFont font("Arial");
  font.setPointSizeF(points);
  font.setBold(true);
  return font;
}

}  // namespace varnolt::ui
