#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QTest>
#include <algorithm>
#include <iterator>

#include "support/app_sandbox.h"
#include "support/page_control.h"
#include "ui/form2.h"
#include "ui/pages.h"
#include "ui/twips.h"

// The join page as a laptop of 1366 × 768 pixels shows it, at the fonts the page uses:
// with a 48-pixel panel and a 32-pixel title bar, its window has 1366 × 688 for itself.
namespace varnolt::ui {
namespace {

const QRect kLaptopWindow(0, 0, 1366, 688);

// The page's first controls and their places, in twips of the page.
const struct FirstPlace {
  const char* control;
  int left, top, width, height;
} kFirstPlaces[] = {
    {"fraTables", 120, 120, 6120, 2055},    {"Label3", 240, 300, 1815, 255},   {"List1", 240, 600, 2730, 1185},
    {"Label2", 3120, 300, 2775, 255},       {"List2", 3120, 600, 2730, 1185},  {"Frame1", 120, 2200, 6120, 2055},
    {"Label1", 240, 300, 1935, 255},        {"List3", 240, 600, 2730, 1185},   {"Label4", 3120, 300, 2775, 255},
    {"List4", 3120, 600, 2730, 1185},       {"Frame2", 120, 4300, 6120, 855},  {"Label5", 240, 360, 4815, 255},
    {"Text1", 5040, 330, 855, 330},         {"PushButton5", 120, 5250, 1680, 405},
    {"PushButton2", 1920, 5250, 4320, 405}, {"ProgressBar1", 120, 5760, 6120, 405},
};

bool IsFirstControl(const QWidget* control) {
  return std::any_of(std::begin(kFirstPlaces), std::end(kFirstPlaces),
                     [control](const FirstPlace& place) { return control->objectName() == place.control; });
}

// The page's own controls: each has its design name; Qt's inner parts of a control have
// none, or one of Qt's own.
std::vector<QWidget*> Controls(QWidget& page) {
  std::vector<QWidget*> controls;
  for (QWidget* widget : page.findChildren<QWidget*>()) {
    const QString name = widget->objectName();
    if (!name.isEmpty() && !name.startsWith("qt_") && widget->window() == &page) controls.push_back(widget);
  }
  return controls;
}

QRect OnPage(QWidget& page, const QWidget* control) {
  return QRect(control->mapTo(&page, QPoint(0, 0)), control->size());
}

TEST(PageLayout, EveryControlOfTheJoinPageLiesInsideALaptopsWindowWithItsCaptionWhole) {
  test::AppSandbox sandbox;
  Form2& page = form2();
  page.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));

  EXPECT_TRUE(kLaptopWindow.contains(QRect(QPoint(0, 0), page.size()))) << page.width() << " × " << page.height();
  EXPECT_EQ(page.minimumSize(), page.maximumSize()) << "the page is not to be made larger than the screen";
  const std::vector<QWidget*> controls = Controls(page);
  EXPECT_GT(controls.size(), 40u);
  // The buttons under the progress bar and the frames are among them, hidden or not.
  for (const char* button : {"cmdDetails", "cmdCopyCommand"}) {
    EXPECT_TRUE(std::any_of(controls.begin(), controls.end(),
                            [button](const QWidget* control) { return control->objectName() == button; }))
        << button;
  }
  for (const QWidget* control : controls) {
    SCOPED_TRACE(control->objectName().toStdString());
    // Inside its frame and the page, so nothing needs a scroll to be reached.
    EXPECT_TRUE(control->parentWidget()->rect().contains(control->geometry()));
    EXPECT_TRUE(kLaptopWindow.contains(OnPage(page, control)));
    // Its caption or its longest entry shows whole at the page's fonts.
    const auto* label = qobject_cast<const QLabel*>(control);
    if (qobject_cast<const QAbstractButton*>(control) || qobject_cast<const QComboBox*>(control) ||
        (label && !label->wordWrap())) {
      EXPECT_LE(control->sizeHint().width(), control->width());
    }
  }
  // No control added to the page covers another of its frame (the first ones touch as
  // they were designed to: Label5 runs a pixel under Text1).
  for (const QWidget* a : controls) {
    for (const QWidget* b : controls) {
      if (a < b && a->parentWidget() == b->parentWidget() && !(IsFirstControl(a) && IsFirstControl(b))) {
        EXPECT_FALSE(a->geometry().intersects(b->geometry()))
            << a->objectName().toStdString() << " covers " << b->objectName().toStdString();
      }
    }
  }
}

// The page's first controls stand where they always stood, in twips of the page.
TEST(PageLayout, TheFirstControlsKeepTheirPlaces) {
  test::AppSandbox sandbox;
  Form2& page = form2();
  for (const auto& p : kFirstPlaces) {
    SCOPED_TRACE(p.control);
    const QWidget* control = test::PageControl<QWidget>(page, p.control);
    const QRect at = control->geometry();
    EXPECT_EQ(at.topLeft(), QPoint(TwipsToPixels(p.left, &page), TwipsToPixels(p.top, &page)));
    EXPECT_EQ(at.height(), TwipsToPixels(p.height, &page));
    // A label may run wider than designed, to show its caption whole.
    if (qobject_cast<const QLabel*>(control)) {
      EXPECT_GE(at.width(), TwipsToPixels(p.width, &page));
    } else {
      EXPECT_EQ(at.width(), TwipsToPixels(p.width, &page));
    }
  }
}

// The lines that wrap hold the longest texts they are given, whole.
TEST(PageLayout, TheWrittenAndMatchLinesHoldTheirLongestTexts) {
  test::AppSandbox sandbox;
  Form2& page = form2();
  const struct {
    const char* line;
    const char* text;
  } longest[] = {
      {"lblWritten", "COMPARED_PRICES_OF_LAST_MONTH written: 1,234,567 rows, 1,204,000 differ — 1,000,000 changed, "
                     "150,000 only in table 1, 54,000 only in table 2. 1,234 rejected."},
      {"lblMatch", "Table 1: 1,234,567 rows, 999,999 match · Table 2: 1,234,567 rows, 999,999 match · New table: "
                   "12,345,678 rows · Warning: one key value makes 1,000,000 rows"},
      {"lblMatch", "Table 1: 1,234,567 rows, 1,000,000 match · Table 2: 1,234,567 rows, 1,000,000 match · "
                   "1,204,000 rows differ — 1,000,000 changed, 150,000 only in table 1, 54,000 only in table 2"},
      {"lblMatch", "Could not count the matches: the column INTERVAL_COLUMN of SHIPMENTS_2024 is of type interval, "
                   "which a result cannot keep typed; join these tables without “Keep column types”."},
  };
  for (const auto& l : longest) {
    SCOPED_TRACE(l.text);
    auto* label = test::PageControl<QLabel>(page, l.line);
    label->setText(QString::fromUtf8(l.text));
    EXPECT_LE(label->heightForWidth(label->width()), label->height());
  }
}

}  // namespace
}  // namespace varnolt::ui
