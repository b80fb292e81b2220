#include <gtest/gtest.h>

#include <QIcon>
#include <QImage>

#include "app/application.h"

namespace varnolt::app {
namespace {

// The icon comes from the program's own resources, the pictures the desktop entry's
// icon is installed from, in every size a desktop asks for.
TEST(ApplicationIcon, IsTheProgramsOwnPictureInEverySize) {
  const QIcon icon = ApplicationIcon();
  for (const int size : {16, 32, 48, 64, 128, 256}) {
    SCOPED_TRACE(size);
    EXPECT_TRUE(icon.availableSizes().contains(QSize(size, size)));
    const QImage picture = icon.pixmap(QSize(size, size)).toImage();
    ASSERT_EQ(picture.size(), QSize(size, size));
    const QImage shipped(QString(":/icons/varnolt-%1.png").arg(size));
    EXPECT_EQ(picture.convertToFormat(QImage::Format_ARGB32_Premultiplied), shipped.convertToFormat(QImage::Format_ARGB32_Premultiplied));
  }
}

}  // namespace
}  // namespace varnolt::app
