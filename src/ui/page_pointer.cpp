#include "ui/page_pointer.h"

#include <QCursor>
#include <QFile>
#include <QPixmap>
#include <QVariant>
#include <QtEndian>
#include <optional>

#include "app/context.h"
#include "app/window_helpers.h"

namespace varnolt::ui {
namespace {

constexpr const char* kPointerProperty = "varnoltPointer";
constexpr const char* kHandProperty = "varnoltHandCursor";

QCursor CursorFor(const QWidget* page, Pointer pointer) {
  switch (pointer) {
    case Pointer::Hourglass:
      return Qt::WaitCursor;
    case Pointer::Hand: {
      const QVariant hand = page->property(kHandProperty);
      return hand.isValid() ? hand.value<QCursor>() : QCursor(Qt::PointingHandCursor);
    }
    case Pointer::Default:
      break;
  }
  return Qt::ArrowCursor;
}

// A pointer picture with the hot spot its file records. A cursor file (type 2) keeps
// the hot spot where an icon file keeps colour planes and depth.
std::optional<QCursor> ReadPointerPicture(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  const QByteArray bytes = file.readAll();
  QPixmap picture;
  if (!picture.loadFromData(bytes)) return std::nullopt;
  if (bytes.size() >= 14 && qFromLittleEndian<quint16>(bytes.constData() + 2) == 2) {
    return QCursor(picture, qFromLittleEndian<quint16>(bytes.constData() + 10),
                   qFromLittleEndian<quint16>(bytes.constData() + 12));
  }
  return QCursor(picture);
}

}  // namespace

void SetPagePointer(QWidget* page, Pointer pointer) {
  page->setProperty(kPointerProperty, static_cast<int>(pointer));
  const QCursor cursor = CursorFor(page, pointer);
  page->setCursor(cursor);
  // Text fields and lists bring pointers of their own; the page pointer covers them too.
  for (QWidget* control : page->findChildren<QWidget*>()) {
    if (control->window() == page->window()) control->setCursor(cursor);
  }
}

Pointer PagePointer(const QWidget* page) {
  return static_cast<Pointer>(page->property(kPointerProperty).toInt());
}

void LoadPageHandCursor(QWidget* page) {
  const QString path = app::applicationPath("HAND-M.CUR");
  if (!app::FileExists(path)) return;
  const std::optional<QCursor> hand = ReadPointerPicture(path);
  if (!hand) return;
  page->setProperty(kHandProperty, QVariant::fromValue(*hand));
  if (PagePointer(page) == Pointer::Hand) SetPagePointer(page, Pointer::Hand);
}

}  // namespace varnolt::ui
