#include "ui/twips.h"

#include <QLabel>
#include <QtMath>

namespace varnolt::ui {

int TwipsToPixels(int twips, const QWidget* widget) {
  const int dpi = widget ? widget->logicalDpiX() : 96;
  return qRound(twips * dpi / 1440.0);
}

int PixelsToTwips(int pixels, const QWidget* widget) {
  const int dpi = widget ? widget->logicalDpiX() : 96;
  return qRound(pixels * 1440.0 / dpi);
}

void PlaceInTwips(QWidget* widget, int left, int top, int width, int height) {
  const int x = TwipsToPixels(left, widget);
  int pixels = TwipsToPixels(width, widget);
  // A label keeps its whole caption where its container has room: the fonts that stand
  // in for Arial can run a little wider than the design allowed for.
  if (qobject_cast<QLabel*>(widget) && widget->parentWidget()) {
    pixels = qMax(pixels, qMin(widget->sizeHint().width(), widget->parentWidget()->width() - x));
  }
  widget->setGeometry(x, TwipsToPixels(top, widget), pixels, TwipsToPixels(height, widget));
}

QFont PageFont(double points) {
  QFont font("Arial");
  font.setPointSizeF(points);
  font.setBold(true);
  return font;
}

}  // namespace varnolt::ui
