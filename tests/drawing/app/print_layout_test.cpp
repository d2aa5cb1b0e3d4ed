#include "drawing/app/print_layout.h"

#include <gtest/gtest.h>

namespace tarvo {
namespace {

// An A4 sheet at 300 dpi in landscape: 3508 by 2480 dots.
TPrinterMetrics A4Landscape(int offX, int offY, int printW, int printH) {
  return {300, 300, printW, printH, 3508, 2480, offX, offY};
}

TEST(PrintLayout, MarginDivisorsNeverDivideByZero) {
  struct Case {
    const char* what;
    TPrinterMetrics m;
    TMarginDivisors want;
  } const cases[] = {
      // 100 dots of margin on the left and top, 150 and 80 on the right and bottom.
      {"margins", A4Landscape(100, 100, 3258, 2300), {35.08, 3508 / 150.0, 24.8, 31.0}},
      // Offsets of 0 count as one dot; the right and bottom margins are then one dot short.
      {"zero offsets", A4Landscape(0, 0, 3407, 2379), {3508, 3508 / 100.0, 2480, 2480 / 100.0}},
      // No right or bottom margin: the sheet's size itself.
      {"zero far margins", A4Landscape(8, 10, 3500, 2470), {3508 / 8.0, 3508, 248, 2480}},
      // A printer reporting more than its sheet: counted as no margin.
      {"negative margins", A4Landscape(0, 0, 3508, 2480), {3508, 3508, 2480, 2480}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const TMarginDivisors d = MarginDivisors(c.m);
    EXPECT_NEAR(d.Left, c.want.Left, 1e-9);
    EXPECT_NEAR(d.Right, c.want.Right, 1e-9);
    EXPECT_NEAR(d.Top, c.want.Top, 1e-9);
    EXPECT_NEAR(d.Bottom, c.want.Bottom, 1e-9);
  }
}

TEST(PrintLayout, PaperFitsTheAreaInItsProportionsAndShowsThePrintableArea) {
  struct Case {
    const char* what;
    double ratio;
    TMarginDivisors d;
    int areaW, areaH;
    TBox paper, printable;
  } const cases[] = {
      // Wide paper in a wide area: the width fills it, less the 30 pixels of margin.
      {"landscape", 1.5, {10, 10, 20, 20}, 630, 500, {15, 50, 600, 400}, {75, 70, 480, 360}},
      // Too tall for the area by width: the height is the limit instead.
      {"landscape, short area",
       2.0,
       {10, 10, 10, 10},
       1030,
       330,
       {215, 15, 600, 300},
       {275, 45, 480, 240}},
      // Tall paper: the height fills the area.
      {"portrait", 0.5, {20, 20, 10, 10}, 500, 430, {150, 15, 200, 400}, {160, 55, 180, 320}},
      // Tall paper in a narrow area: the width is the limit; centring truncates.
      {"portrait, narrow area",
       0.75,
       {1000, 1000, 1000, 1000},
       331,
       1000,
       {15, 299, 301, 401},
       {15, 299, 301, 401}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const TPaperLayout l = LayOutPaper(c.ratio, c.d, c.areaW, c.areaH);
    EXPECT_EQ(l.Paper, c.paper);
    EXPECT_EQ(l.Shadow, (TBox{c.paper.Left + 4, c.paper.Top + 4, c.paper.Width, c.paper.Height}));
    EXPECT_EQ(l.Printable, c.printable);
    EXPECT_EQ(l.Frame, (TBox{c.printable.Left - 1, c.printable.Top - 1, c.printable.Width + 2,
                             c.printable.Height + 2}));
  }
  // An area smaller than the margin still gives boxes of a pixel at least.
  const TPaperLayout tiny = LayOutPaper(1.4, {2, 2, 2, 2}, 10, 10);
  EXPECT_GE(tiny.Paper.Width, 1);
  EXPECT_GE(tiny.Paper.Height, 1);
  EXPECT_GE(tiny.Printable.Width, 1);
  EXPECT_GE(tiny.Printable.Height, 1);
}

TEST(PrintLayout, PrinterScaleIsTrueSizeOrItsPercentage) {
  const TPrinterMetrics m{600, 300, 6000, 4000, 7000, 5000, 100, 100};
  const TPrintScale one = PrinterScale(m, false, 50);  // 1:1 ignores the percentage
  EXPECT_NEAR(one.X, 600 / 25.4 / 10, 1e-12);
  EXPECT_NEAR(one.Y, 300 / 25.4 / 10, 1e-12);
  const TPrintScale half = PrinterScale(m, true, 50);
  EXPECT_NEAR(half.X, one.X / 2, 1e-12);
  EXPECT_NEAR(half.Y, one.Y / 2, 1e-12);
  // The preview shows the printable width (6000 dots = 254 mm) at the box's width.
  const TPrintScale box = PreviewScale(m, 508, 400, false, 100);
  EXPECT_NEAR(box.X, 508 / 2540.0, 1e-12);
  EXPECT_NEAR(box.Y, 400 / (4000 / (300 / 25.4)) / 10, 1e-12);
  EXPECT_NEAR(PreviewScale(m, 508, 400, true, 200).X, 2 * box.X, 1e-12);
  // A printer without a resolution gives no scale rather than infinities.
  EXPECT_EQ(PreviewScale({}, 508, 400, false, 100).X, 0.0);
}

TEST(PrintLayout, OffsetsCentreAndDragInDrawingUnits) {
  const TPrintScale s{0.5, 0.25};
  // Halves round to the even neighbour.
  EXPECT_EQ(OffsetPixels({5, 10}, s), (gdi::Point{2, 2}));
  EXPECT_EQ(OffsetPixels({7, -2}, s), (gdi::Point{4, 0}));
  // A drawing of 200 by 400 units (100 by 100 pixels) in a box of 300 by 200 pixels.
  const TPrintOffset c = CentredOffset({1000, 2000, 1200, 2400}, s, 300, 200);
  EXPECT_DOUBLE_EQ(c.x, 1000 - 100 / 0.5);
  EXPECT_DOUBLE_EQ(c.y, 2000 - 50 / 0.25);
  EXPECT_EQ(OffsetPixels({1000, 2000}, s).x - OffsetPixels(c, s).x, (300 - 100) / 2);
  // Dragging right and down by (10, 4) pixels moves the offset back by (20, 16) units.
  EXPECT_EQ(DraggedOffset({100, 100}, {50, 50}, {60, 54}, s), (TPrintOffset{80, 84}));
}

}  // namespace
}  // namespace tarvo
