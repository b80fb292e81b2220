#include "ui/splash.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFrame>
#include <QImageReader>
#include <QLabel>
#include <QPixmap>
#include <QTimer>
#include <QtMath>

#include "app/context.h"
#include "app/settings.h"
#include "app/window_helpers.h"
#include "core/dialogs.h"
#include "ui/page_controls.h"
#include "ui/twips.h"

namespace varnolt::ui {
namespace {

constexpr int kExtraHeight = 300;  // twips below the picture, where the check box sits
constexpr int kLineLength = 10000;  // twips; the window clips the border lines to its edges
// Check1's design place in twips; only its top moves, to the bottom of the window.
constexpr int kCheckLeft = 120, kCheckTop = 1200, kCheckWidth = 4215, kCheckHeight = 375;

QFrame* makeLine(QWidget* parent, const char* name) {
  auto* line = MakeControl<QFrame>(parent, name);
  app::SetBackgroundColour(line, parent->palette().color(QPalette::WindowText));
  return line;
}

// The splash is off when ShowAgain holds a number other than 0; a text that is not a
// number counts as 0.
bool SplashTurnedOff() {
  bool isNumber = false;
  const double showAgain =
      app::ReadSetting(app::kSettingsApplication, app::kSettingsSection, "ShowAgain", "0").toDouble(&isNumber);
  return isNumber && showAgain != 0;
}

}  // namespace

Splash::Splash(QWidget* parent) : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint), wait_(WaitSeconds) {
  setObjectName("Splash");
  buildControls();
}

void Splash::buildControls() {
  app::SetBackgroundColour(this, Qt::white);
  Image1 = MakeControl<QLabel>(this, "Image1");
  Image1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  Check1 = MakeControl<QCheckBox>(this, "Check1");
  Check1->setText("Hide this at next startup");
  Check1->setFont(PageFont());
  app::SetBackgroundColour(Check1, Qt::white);
  PlaceInTwips(Check1, kCheckLeft, kCheckTop, kCheckWidth, kCheckHeight);
  Line1 = makeLine(this, "Line1");
  Line2 = makeLine(this, "Line2");
  Line3 = makeLine(this, "Line3");
  Line4 = makeLine(this, "Line4");
  connect(Check1, &QCheckBox::clicked, this, &Splash::Check1_Click);
}

void Splash::setWait(std::function<void(double)> wait) { wait_ = wait ? std::move(wait) : WaitSeconds; }

void Splash::SplashShow() {
  if (SplashTurnedOff()) return;
  const QString folder = app::applicationPath("Splash") + '/';
  const QString path = folder + QDir(folder).entryList(QDir::Files).value(0);
  if (!app::FileExists(path)) return;
  QImageReader reader(path);
  const QImage picture = reader.read();
  if (picture.isNull()) return;  // not a picture: start-up goes on without a splash

  setWindowTitle(core::kApplicationTitle);
  Image1->setPixmap(QPixmap::fromImage(picture));
  placeControls(QSize(PixelsToTwips(picture.width(), this), PixelsToTwips(picture.height(), this)));
  show();
  app::CenterOnScreen(this);
  wait_(app::IsDevelopmentRun() ? 0.4 : 4.0);
  hide();
}

// Lays the window out in twips around a picture of the given size.
void Splash::placeControls(QSize pictureTwips) {
  const int width = pictureTwips.width();
  const int height = pictureTwips.height() + kExtraHeight;
  PlaceInTwips(Image1, 0, 0, width, height);
  setFixedSize(TwipsToPixels(width, this), TwipsToPixels(height, this));
  PlaceInTwips(Check1, kCheckLeft, height - kCheckHeight - 20, kCheckWidth, kCheckHeight);
  const int lineLength = TwipsToPixels(kLineLength, this);
  Line1->setGeometry(0, 0, 1, lineLength);
  Line2->setGeometry(0, 0, lineLength, 1);
  Line3->setGeometry(TwipsToPixels(width - 10, this), 0, 1, lineLength);
  Line4->setGeometry(0, TwipsToPixels(height - 10, this), lineLength, 1);
  for (QFrame* line : {Line1, Line2, Line3, Line4}) line->raise();
}

void Splash::Check1_Click() {
  app::WriteSetting(app::kSettingsApplication, app::kSettingsSection, "ShowAgain", Check1->isChecked() ? "1" : "0");
}

Splash& splash() {
  // Never deleted: it must not outlive the application object, and a hidden window
  // costs nothing until the program ends.
  static Splash* const window = new Splash;
  return *window;
}

void WaitSeconds(double seconds) {
  const qint64 duration = qRound64(seconds * 1000);
  QElapsedTimer clock;
  clock.start();
  // The timer wakes the event loop when the time is up, so the wait sleeps between events.
  QTimer wake;
  wake.setTimerType(Qt::PreciseTimer);
  wake.setSingleShot(true);
  for (qint64 left = duration; left > 0; left = duration - clock.elapsed()) {
    wake.start(static_cast<int>(left));
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }
}

}  // namespace varnolt::ui
