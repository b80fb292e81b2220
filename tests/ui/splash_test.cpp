/*
 * Tests the start-up splash by replacing its wait with a hook, so no test really sleeps. The hook
 * records the window's state at the moment of the wait. Each test writes pictures or files into
 * the Splash folder under the sandbox's program folder before calling SplashShow, and the
 * ShowAgain setting decides whether the splash appears. An empty shown after SplashShow means the
 * splash never reached its wait.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFrame>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <optional>

#include "app/settings.h"
#include "app/window_helpers.h"
#include "support/app_sandbox.h"
#include "ui/splash.h"
#include "ui/twips.h"

namespace varnolt::ui {
namespace {

// What the splash looked like while it waited.
struct Shown {
  // The seconds the splash asked to wait; the rectangles below are child geometries in pixels.
  double seconds = 0;
  bool visible = false;
  QString title;
  QSize size;
  QPoint position;
  QRect check;
  QRect lines[4];
};

class SplashTest : public ::testing::Test {
 protected:
  SplashTest() {
    // The hook runs in place of the real wait. It finds Check1 and Line1 to Line4 by object name,
    // then calls duringWait so that a test can act while the splash is up.
    splash.setWait([this](double seconds) {
      Shown now;
      now.seconds = seconds;
      now.visible = splash.isVisible();
      now.title = splash.windowTitle();
      now.size = splash.frameGeometry().size();
      now.position = splash.frameGeometry().topLeft();
      now.check = splash.findChild<QCheckBox*>("Check1")->geometry();
      for (int i = 0; i < 4; ++i) {
        now.lines[i] = splash.findChild<QFrame*>(QString("Line%1").arg(i + 1))->geometry();
      }
      shown = now;
      if (duringWait) duringWait();
    });
  }

  QString splashFolder() const { return QDir(sandbox.programFolder()).filePath("Splash"); }

  void addPicture(const QString& name, QSize size) {
    QDir().mkpath(splashFolder());
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(Qt::darkBlue);
    ASSERT_TRUE(picture.save(QDir(splashFolder()).filePath(name), "PNG"));
  }

  void addFile(const QString& name, const QByteArray& content) {
    QDir().mkpath(splashFolder());
    QFile file(QDir(splashFolder()).filePath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
  }

  static void storeShowAgain(const QString& text) {
    app::WriteSetting(app::kSettingsApplication, app::kSettingsSection, "ShowAgain", text);
  }
  static QString showAgain() { return app::ReadSetting(app::kSettingsApplication, app::kSettingsSection, "ShowAgain"); }

  // Converts for the splash's own screen; at 15 twips per pixel, 4500 twips is 300 pixels.
  int twips(int value) const { return TwipsToPixels(value, &splash); }

  test::AppSandbox sandbox;
  Splash splash;
  std::optional<Shown> shown;
  std::function<void()> duringWait;
};

TEST_F(SplashTest, FramesA300By200PicturePlusTheCheckBoxStripCentredForItsTime) {
  // The expected numbers below hold only when twips(15) is 1.
  ASSERT_EQ(twips(15), 1) << "the layout example assumes 15 twips per pixel";
  addPicture("start.png", QSize(300, 200));
  splash.SplashShow();
  ASSERT_TRUE(shown);
  EXPECT_TRUE(shown->visible);
  EXPECT_EQ(shown->title, "Varnolt");
  EXPECT_EQ(shown->seconds, app::IsDevelopmentRun() ? 0.4 : 4.0);
  // The 300 by 200 picture is 4500 by 3000 twips, and the frame adds 300 twips of height for the
  // check-box strip.
  EXPECT_EQ(shown->size, QSize(twips(4500), twips(3300)));
  EXPECT_EQ(shown->check, QRect(twips(120), twips(2905), twips(4215), twips(375)));
  EXPECT_EQ(shown->lines[0].topLeft(), QPoint(0, 0));
  EXPECT_EQ(shown->lines[1].topLeft(), QPoint(0, 0));
  // Line3 and Line4 sit 10 twips in from the right and bottom edges: 4500 minus 10 and 3300 minus
  // 10.
  EXPECT_EQ(shown->lines[2].left(), twips(4490));
  EXPECT_EQ(shown->lines[3].top(), twips(3290));
  EXPECT_GE(shown->lines[0].height(), shown->size.height());
  EXPECT_GE(shown->lines[1].width(), shown->size.width());
  const QRect screen = splash.screen()->geometry();
  // For example, on a 1920 by 1080 screen at the origin, a 300 by 220 pixel frame sits at (810,
  // 430).
  EXPECT_EQ(shown->position, QPoint(screen.x() + (screen.width() - shown->size.width()) / 2,
                                    screen.y() + (screen.height() - shown->size.height()) / 2));
  // Once the wait is over, the splash is hidden again.
  EXPECT_FALSE(splash.isVisible());
}

TEST_F(SplashTest, UsesTheFirstPlainFileListedAndSkipsHiddenFilesAndFolders) {
  addPicture(".hidden.png", QSize(30, 30));
  QDir().mkpath(QDir(splashFolder()).filePath("a-folder"));
  addPicture("b.png", QSize(300, 200));
  // Only b.png gives the expected 300 by 200 frame. The hidden file and the folder are skipped,
  // and c.png is listed after b.png.
  addPicture("c.png", QSize(60, 60));
  splash.SplashShow();
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->size, QSize(twips(4500), twips(3300)));
}

TEST_F(SplashTest, ShowsNothingWithoutAPictureToShow) {
  const auto noFolder = [] {};
  const auto emptyFolder = [this] { QDir().mkpath(splashFolder()); };
  const auto notAPicture = [this] {
    addFile("a-readme.txt", "not a picture");
    addPicture("b.png", QSize(300, 200));
  };
  // Every arrangement starts from a removed folder. With a text file listed first, nothing shows
  // even though b.png follows, because only the first plain file is tried.
  for (const std::function<void()>& arrange : {std::function<void()>(noFolder), std::function<void()>(emptyFolder),
                                                 std::function<void()>(notAPicture)}) {
    QDir(splashFolder()).removeRecursively();
    arrange();
    splash.SplashShow();
    EXPECT_FALSE(shown);
    EXPECT_FALSE(splash.isVisible());
  }
}

TEST_F(SplashTest, ShowAgainDecidesAsANumberWhereATextThatIsNoNumberCountsAsZero) {
  addPicture("start.png", QSize(300, 200));
  const struct {
    QString stored;
    bool shows;
  } cases[] = {{"1", false}, {"2", false}, {"-1", false}, {"0.5", false}, {" 1", false},
               {"0", true},  {"0.0", true},  {"", true},    {"yes", true}};
  for (const auto& c : cases) {
    // shown is reset on each round; otherwise it would still hold the previous case's record.
    shown.reset();
    storeShowAgain(c.stored);
    splash.SplashShow();
    EXPECT_EQ(shown.has_value(), c.shows) << "ShowAgain \"" << c.stored.toStdString() << "\"";
  }
}

TEST_F(SplashTest, AnAbsentShowAgainShowsTheSplash) {
  addPicture("start.png", QSize(300, 200));
  splash.SplashShow();
  EXPECT_TRUE(shown);
}

TEST_F(SplashTest, TickingTheBoxStoresTheChoiceAtOnceWhileTheSplashIsUp) {
  addPicture("start.png", QSize(300, 200));
  QStringList stored;
  // Each click during the wait stores the choice at once: ticking writes "1" and unticking writes
  // "0".
  duringWait = [&] {
    auto* check = splash.findChild<QCheckBox*>("Check1");
    EXPECT_FALSE(check->isChecked());
    QTest::mouseClick(check, Qt::LeftButton);
    stored << showAgain();
    QTest::mouseClick(check, Qt::LeftButton);
    stored << showAgain();
    QTest::mouseClick(check, Qt::LeftButton);
    stored << showAgain();
  };
  splash.SplashShow();
  EXPECT_EQ(stored, (QStringList{"1", "0", "1"}));
  shown.reset();
  duringWait = nullptr;
  // The last stored value is "1", so this call must show nothing.
  splash.SplashShow();
  EXPECT_FALSE(shown) << "the splash came back after it was turned off";
}

TEST(WaitSeconds, KeepsTheEventLoopRunningUntilTheTimeIsUp) {
  int ticks = 0;
  QTimer ticker;
  QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
  ticker.start(5);
  QElapsedTimer clock;
  clock.start();
  // The 5 ms timer must tick more than once during a 0.1-second wait, which shows that events kept
  // running. At least 100 ms must also have passed.
  WaitSeconds(0.1);
  EXPECT_GE(clock.elapsed(), 100);
  EXPECT_GT(ticks, 1);
}

}  // namespace
}  // namespace varnolt::ui
