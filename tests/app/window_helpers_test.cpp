/*
 * Tests the window helpers on real Qt widgets: centring a window by its frame, a file test that
 * holds only for regular files, repainting a page with the system button face colour, a login skin
 * applied only when its file sits in the right place under the program folder, opening web pages,
 * and the random draw that may open the home page. Tests that touch files or pages build an
 * AppSandbox, whose program folder, openedPages list and pagesOpen switch are what the helpers
 * see.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <stdexcept>

#include "app/window_helpers.h"
#include "core/support_addresses.h"
#include "support/app_sandbox.h"

namespace varnolt::app {
namespace {

// The parent folders are made first, so a path several folders deep in the sandbox can be written;
// a failed open records a fatal failure and returns from this helper only, and the calling test
// goes on.
void WriteFile(const QString& path, const QByteArray& content) {
  QDir().mkpath(QFileInfo(path).path());
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(content);
}

// Reads the colour a widget's background fills with, the Window role of its palette.
QColor Background(const QWidget* widget) { return widget->palette().color(QPalette::Window); }

TEST(CenterOnScreen, CentresByTheOuterSizeAndGoesNegativeWhenTheWindowIsLarger) {
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  // The second size is larger than the screen by 600 by 400, so the same formula gives a negative
  // offset: on a 1920-wide screen a frame at least 2520 wide gives an x of at most (1920 - 2520) /
  // 2 = -300.
  for (const QSize size : {QSize(400, 300), screen.size() + QSize(600, 400)}) {
    QWidget window;
    window.resize(size);
    window.show();
    CenterOnScreen(&window);
    const QSize outer = window.frameGeometry().size();
    // The expected position is worked out from the frame size, which includes the window
    // decoration, not from the client size set by resize.
    EXPECT_EQ(window.frameGeometry().topLeft(), QPoint(screen.x() + (screen.width() - outer.width()) / 2,
                                                       screen.y() + (screen.height() - outer.height()) / 2));
    if (outer.width() > screen.width()) {
      EXPECT_LT(window.frameGeometry().left(), screen.left());
      EXPECT_LT(window.frameGeometry().top(), screen.top());
    }
  }
}

TEST(FileExists, IsTrueOnlyForAnExistingFile) {
  test::AppSandbox sandbox;
  const QDir folder(sandbox.programFolder());
  WriteFile(folder.filePath("HAND-M.CUR"), "x");
  QDir().mkpath(folder.filePath("Splash"));
  // The cases tell a regular file from the same path with a trailing slash, a missing file, a
  // folder with and without a slash, an empty path and a path below missing folders; only the
  // first exists.
  const struct {
    QString path;
    bool exists;
  } cases[] = {
      {folder.filePath("HAND-M.CUR"), true},
      {folder.filePath("HAND-M.CUR") + "/", false},
      {folder.filePath("missing.cur"), false},
      {folder.filePath("Splash"), false},
      {folder.filePath("Splash") + "/", false},
      {QString(), false},
      {folder.filePath("missing/deeper/file"), false},
  };
  for (const auto& c : cases) EXPECT_EQ(FileExists(c.path), c.exists) << c.path.toStdString();
}

// A page designed white, as the login page is.
struct WhitePage {
  // Every widget starts white so the tests can tell which ones a helper repainted; the field and
  // button are set apart because the tests expect them to stay white.
  WhitePage() {
    for (QWidget* surface : std::initializer_list<QWidget*>{&page, frame, label, check, option}) {
      SetBackgroundColour(surface, Qt::white);
    }
    SetBackgroundColour(field, Qt::white);
    SetBackgroundColour(button, Qt::white);
  }
  QWidget page;
  // The children are owned by page through Qt's parent chain, and the label, field and button sit
  // inside the frame, so a helper must reach nested children.
  QGroupBox* frame = new QGroupBox("Oracle Login", &page);
  QLabel* label = new QLabel("SID:", frame);
  QCheckBox* check = new QCheckBox(&page);
  QRadioButton* option = new QRadioButton(&page);
  QLineEdit* field = new QLineEdit(frame);
  QPushButton* button = new QPushButton("?", frame);
};

TEST(UseSystemFaceColour, PaintsThePageFramesLabelsAndBoxesButNotFieldsOrButtons) {
  const QColor face = QGuiApplication::palette().color(QPalette::Button);
  // A face colour equal to white would make a repainted widget look untouched, so the test needs
  // them to differ.
  ASSERT_NE(face, QColor(Qt::white));
  WhitePage white;
  UseSystemFaceColour(&white.page);
  for (QWidget* surface : std::initializer_list<QWidget*>{&white.page, white.frame, white.label, white.check, white.option}) {
    EXPECT_EQ(Background(surface), face) << surface->metaObject()->className();
    EXPECT_TRUE(surface->autoFillBackground());
  }
  EXPECT_EQ(Background(white.field), QColor(Qt::white));
  EXPECT_EQ(Background(white.button), QColor(Qt::white));
}

TEST(ApplyLoginSkin, WithoutTheSkinFileThePageStaysWhite) {
  test::AppSandbox sandbox;
  // A skin file directly in the program folder is not the one the helper reads; the next test puts
  // it under x/.
  WriteFile(QDir(sandbox.programFolder()).filePath("o.cjs"), "QWidget { color: red; }");  // not in x/
  WhitePage white;
  ApplyLoginSkin(&white.page);
  EXPECT_EQ(Background(&white.page), QColor(Qt::white));
  EXPECT_EQ(Background(white.label), QColor(Qt::white));
  EXPECT_TRUE(white.page.styleSheet().isEmpty());
}

TEST(ApplyLoginSkin, TheSkinFileBringsTheFaceColourAndItsStyleSheet) {
  test::AppSandbox sandbox;
  const QByteArray sheet = "QPushButton { color: rgb(1, 2, 3); }";
  WriteFile(QDir(sandbox.programFolder()).filePath("x/o.cjs"), sheet);
  WhitePage white;
  ApplyLoginSkin(&white.page);
  const QColor face = QGuiApplication::palette().color(QPalette::Button);
  EXPECT_EQ(Background(&white.page), face);
  EXPECT_EQ(Background(white.frame), face);
  EXPECT_EQ(Background(white.label), face);
  EXPECT_EQ(white.page.styleSheet(), QString::fromUtf8(sheet));
  // ensurePolished applies the page's style sheet to the button now, so its palette already holds
  // the sheet's text colour without showing the window.
  white.button->ensurePolished();
  EXPECT_EQ(white.button->palette().color(QPalette::ButtonText), QColor(1, 2, 3));
}

TEST(OpenWebPage, OpensTheAddressOrThrowsWhenItCannot) {
  test::AppSandbox sandbox;
  // The address is handed on as given, space included, and the sandbox records it in openedPages.
  OpenWebPage("https://example.org/a b");
  EXPECT_EQ(sandbox.openedPages, QStringList{"https://example.org/a b"});
  // With pagesOpen false the sandbox cannot open pages, and OpenWebPage must throw a runtime_error
  // whose text holds the address.
  sandbox.pagesOpen = false;
  try {
    OpenWebPage(core::kOtherProductAddress);
    FAIL() << "a page that cannot be opened passed silently";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find(core::kOtherProductAddress), std::string::npos) << e.what();
  }
}

TEST(HomePageDraw, OpensTheHomePageOnlyWhenTheDrawnNumberIsSeven) {
  const struct {
    double fraction;
    bool opens;
  } cases[] = {{0.0, false}, {0.059, false}, {0.06, true}, {0.0699, true}, {0.07, false}, {0.9999, false}};
  // Each case gets its own sandbox so openedPages starts empty; the draw takes its fraction from
  // the function passed in, and only the fractions from 0.06 up to just below 0.07 open the home
  // page.
  for (const auto& c : cases) {
    test::AppSandbox sandbox;
    HomePageDraw([&] { return c.fraction; });
    EXPECT_EQ(sandbox.openedPages, c.opens ? QStringList{core::kHomePageAddress} : QStringList{}) << c.fraction;
  }
}

}  // namespace
}  // namespace varnolt::app
