/*
 * Checks which pointer the login and join pages show as the mouse moves over them, read two ways:
 * the page's own Pointer value from PagePointer, and the Qt cursor shape of the widget under the
 * mouse. hover places the mouse and reads that cursor, and walk runs a path of spots on a shown
 * page and compares both readings at each spot. The later tests switch the hourglass on and off
 * with SetPagePointer, or load a hand picture with LoadPageHandCursor. Each test builds its pages
 * inside a fresh sandbox whose program folder may hold that picture.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QImage>
#include <QImageWriter>
#include <QTest>
#include <QtEndian>

#include "support/app_sandbox.h"
#include "ui/form1.h"
#include "ui/form2.h"
#include "ui/page_pointer.h"
#include "ui/pages.h"

namespace varnolt::ui {
namespace {

// A place on a page: inside a control, or on a bare spot of a surface.
struct Spot {
  const char* control;  // nullptr: the page itself
  // Set for frames and pages, whose centre may lie on one of their controls; the corner point sits
  // 3 pixels in from the left and bottom edges.
  bool bareCorner = false;
};

class PagePointerTest : public ::testing::Test {
 protected:
  // Moves the mouse to the spot; returns the pointer shown there.
  static QCursor hover(QWidget* page, const Spot& spot) {
    // findChild searches all descendants by object name, so a control inside a frame is found as
    // well as one placed straight on the page.
    QWidget* target = spot.control ? page->findChild<QWidget*>(spot.control) : page;
    EXPECT_TRUE(target) << spot.control;
    // Frames and pages: a point inside the edge that no control covers.
    const QPoint where = spot.bareCorner ? QPoint(3, target->height() - 3) : target->rect().center();
    QTest::mouseMove(target, where);
    // childAt takes a point in page coordinates and returns the deepest visible child there, so
    // the cursor read is the one under the mouse, not the target's; a widget with no cursor of its
    // own reports its parent's.
    QWidget* shown = page->childAt(target->mapTo(page, where));
    return (shown ? shown : page)->cursor();
  }

  static void walk(QWidget* page, std::initializer_list<std::pair<Spot, Pointer>> steps) {
    page->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(page));
    // Steps are checked in the order given, each after the previous move, so the pointer expected
    // at a spot may rest on the spots before it.
    for (const auto& [spot, expected] : steps) {
      const QCursor shown = hover(page, spot);
      const std::string where = spot.control ? spot.control : "page";
      EXPECT_EQ(PagePointer(page), expected) << where;
      // This mapping holds only while no hand picture is loaded; a loaded picture gives a bitmap
      // cursor instead of the pointing hand.
      const Qt::CursorShape shape = expected == Pointer::Hand        ? Qt::PointingHandCursor
                                    : expected == Pointer::Hourglass ? Qt::WaitCursor
                                                                     : Qt::ArrowCursor;
      EXPECT_EQ(shown.shape(), shape) << where;
    }
  }

  // Each test owns its sandbox, so the program folder where HAND-M.CUR may be written starts fresh
  // for every test.
  test::AppSandbox sandbox_;
};

TEST_F(PagePointerTest, LoginPageShowsTheHandOverItsButtonsAndKeepsItOverOtherControls) {
  walk(&form1(), {
                     {{nullptr, true}, Pointer::Default},
                     {{"PushButton1"}, Pointer::Hand},
                     {{"Label2"}, Pointer::Hand},
                     {{"Frame1", true}, Pointer::Default},
                     {{"PushButton5"}, Pointer::Hand},
                     {{"Text3"}, Pointer::Default},
                     {{"PushButton4"}, Pointer::Hand},
                     {{"Frame2", true}, Pointer::Default},
                     {{"PushButton3"}, Pointer::Hand},
                     {{nullptr, true}, Pointer::Default},
                     {{"Text1"}, Pointer::Default},
                     {{"PushButton6"}, Pointer::Hand},
                     {{"Label4"}, Pointer::Hand},
                     {{"Text2"}, Pointer::Default},
                 });
}

TEST_F(PagePointerTest, JoinPageShowsTheHandOverItsButtonsAndKeepsItOverOtherControls) {
  walk(&form2(), {
                     {{"PushButton2"}, Pointer::Hand},
                     {{"ProgressBar1"}, Pointer::Hand},
                     {{"List1"}, Pointer::Default},
                     {{"PushButton5"}, Pointer::Hand},
                     {{"Text1"}, Pointer::Hand},
                     {{"Frame2", true}, Pointer::Default},
                     {{"PushButton2"}, Pointer::Hand},
                     {{"List2"}, Pointer::Hand},
                     {{"Label2"}, Pointer::Hand},
                     {{"fraTables", true}, Pointer::Default},
                     {{"PushButton5"}, Pointer::Hand},
                     {{"List4"}, Pointer::Hand},
                     {{"List3"}, Pointer::Default},
                     {{"Frame1", true}, Pointer::Default},
                 });
}

TEST_F(PagePointerTest, TheHourglassStaysWhereverTheMouseGoes) {
  QWidget* page = &form1();
  // Hovering a button first puts the hand on screen, so the hourglass set next has to replace a
  // hand that is already showing.
  walk(page, {{{"PushButton1"}, Pointer::Hand}});
  SetPagePointer(page, Pointer::Hourglass);
  walk(page, {
                 {{"PushButton3"}, Pointer::Hourglass},
                 {{nullptr, true}, Pointer::Hourglass},
                 {{"Text1"}, Pointer::Hourglass},
                 {{"Frame2", true}, Pointer::Hourglass},
             });
  // Once back to Default, the pointer follows the spot again: the arrow over a text box, the hand
  // over a button.
  SetPagePointer(page, Pointer::Default);
  walk(page, {{{"Text1"}, Pointer::Default}, {{"PushButton4"}, Pointer::Hand}});
}

// A cursor file: an icon file whose type says cursor and whose first entry holds the hot spot.
QByteArray CursorFile(QSize size, QPoint hotSpot) {
  QImage picture(size, QImage::Format_ARGB32);
  picture.fill(Qt::red);
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  // Qt's icon writer puts a 6-byte header first, then one 16-byte entry for each image.
  EXPECT_TRUE(QImageWriter(&buffer, "ico").write(picture));
  QByteArray bytes = buffer.data();
  // Offset 2 of the header is the file type, 1 for an icon and 2 for a cursor.
  qToLittleEndian<quint16>(2, bytes.data() + 2);
  // The first entry starts at offset 6; its fields at 10 and 12, which an icon uses for colour
  // planes and bits per pixel, hold a cursor's hot spot x and y.
  qToLittleEndian<quint16>(hotSpot.x(), bytes.data() + 10);
  qToLittleEndian<quint16>(hotSpot.y(), bytes.data() + 12);
  return bytes;
}

void WriteHandFile(const QString& folder, const QByteArray& bytes) {
  QFile file(QDir(folder).filePath("HAND-M.CUR"));
  // An ASSERT inside a void helper leaves only the helper; the test goes on without the file.
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

TEST_F(PagePointerTest, TheHandIsThePointerPictureFromTheProgramFolderWithItsHotSpot) {
  WriteHandFile(sandbox_.programFolder(), CursorFile(QSize(32, 32), QPoint(9, 2)));
  QWidget* page = &form1();
  page->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(page));
  // This first hover shows the default hand, so the load below has to update a pointer already on
  // screen.
  hover(page, {"PushButton1"});
  LoadPageHandCursor(page);  // also while the hand shows
  const QCursor shown = hover(page, {"PushButton1"});
  EXPECT_EQ(PagePointer(page), Pointer::Hand);
  EXPECT_EQ(shown.shape(), Qt::BitmapCursor);
  // The hot spot (9, 2) comes from the bytes written at offsets 10 and 12, and the 32 × 32 size
  // from the picture.
  EXPECT_EQ(shown.hotSpot(), QPoint(9, 2));
  EXPECT_EQ(shown.pixmap().size(), QSize(32, 32));
  // Controls without the hand keep the arrow, so the picture replaces the hand alone.
  EXPECT_EQ(hover(page, {"Text1"}).shape(), Qt::ArrowCursor);
}

TEST_F(PagePointerTest, AMissingOrUnreadablePointerPictureLeavesThePointingHand) {
  // Two rounds: the empty array writes no file at all, while the text writes a file that cannot be
  // read as a cursor.
  for (const QByteArray& content : {QByteArray(), QByteArray("not a pointer picture")}) {
    // The pages are discarded so that each round's join page is built again rather than kept from
    // the round before.
    DestroyPages();
    if (!content.isEmpty()) WriteHandFile(sandbox_.programFolder(), content);
    QWidget* page = &form2();
    LoadPageHandCursor(page);
    page->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(page));
    EXPECT_EQ(hover(page, {"PushButton2"}).shape(), Qt::PointingHandCursor);
  }
}

}  // namespace
}  // namespace varnolt::ui
