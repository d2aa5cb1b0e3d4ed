// The drawing interface into a view's back buffer, checked by pixels.
#include <gtest/gtest.h>

#include "ui_fixture.h"

using DrawTest = ViewFixture;

TEST_F(DrawTest, RectangleWithPenAndFillEndsAtTheExclusiveEdges) {
  WinTool t;
  WinToolSystemGet(&t);
  t.penColor = kWinColorBlue;
  t.fillColor = kWinColorRed;
  window->WinToolSet(&t);
  // Multiplying by U puts a coordinate on the pixel of the same number. The right and bottom edges
  // are exclusive: 30 and 40 make column 29 and row 39 the last ones drawn.
  window->WinDrawRect(10 * U, 20 * U, 30 * U, 40 * U);  // left, top, right, bottom
  EXPECT_EQ(Pixel(10, 20), Rgb(kWinColorBlue));
  EXPECT_EQ(Pixel(29, 39), Rgb(kWinColorBlue));
  EXPECT_EQ(Pixel(30, 39), Rgb(kWinColorWhite));
  EXPECT_EQ(Pixel(29, 40), Rgb(kWinColorWhite));
  EXPECT_EQ(Pixel(20, 30), Rgb(kWinColorRed));
  // LRCT holds the vertical coordinate first.
  LRCT r{50 * U, 60 * U, 60 * U, 70 * U};
  window->WinDrawRect(&r);
  EXPECT_EQ(Pixel(60, 50), Rgb(kWinColorBlue));
  EXPECT_EQ(Pixel(65, 55), Rgb(kWinColorRed));
}

TEST_F(DrawTest, WidthZeroFillsWithoutOutlineAndFillKindTwoOutlinesOnly) {
  WinTool t;
  WinToolSystemGet(&t);
  t.penWidth = 0;
  t.fillColor = kWinColorGreen;
  window->WinToolSet(&t);
  window->WinDrawRect(10 * U, 10 * U, 30 * U, 30 * U);
  // Without a pen the fill reaches the corner pixel, which an outline would otherwise cover.
  EXPECT_EQ(Pixel(10, 10), Rgb(kWinColorGreen));
  EXPECT_EQ(Pixel(20, 20), Rgb(kWinColorGreen));
  t.penWidth = 1;
  t.fillKind = 2;
  t.penColor = kWinColorMagenta;
  window->WinToolSet(&t);
  window->WinDrawRect(40 * U, 10 * U, 60 * U, 30 * U);
  EXPECT_EQ(Pixel(40, 10), Rgb(kWinColorMagenta));
  // Fill kind 2 leaves the interior as it was, here the white background.
  EXPECT_EQ(Pixel(50, 20), Rgb(kWinColorWhite));
}

TEST_F(DrawTest, LinesFromTheCurrentPositionAndHatches) {
  WinTool t;
  WinToolSystemGet(&t);
  t.penColor = kWinColorRed;
  window->WinToolSet(&t);
  window->WinMoveTo(5 * U, 100 * U);
  window->WinDrawLine(50 * U, 100 * U);
  // Each line moves the current position to its end. This one starts at (50, 100) and runs down to
  // (50, 120), so it passes Pixel(50, 110).
  window->WinDrawLine(LPNT{120 * U, 50 * U});  // vertical first
  EXPECT_EQ(Pixel(5, 100), Rgb(kWinColorRed));
  EXPECT_EQ(Pixel(49, 100), Rgb(kWinColorRed));
  EXPECT_EQ(Pixel(50, 110), Rgb(kWinColorRed));
  // A horizontal hatch in the pen colour leaves the gaps alone.
  t.pattern = 2;
  t.fillKind = 5;
  t.penColor = kWinColorBlue;
  window->WinToolSet(&t);
  window->WinDrawRect(100 * U, 10 * U, 140 * U, 50 * U);
  int blue = 0, white = 0;
  // Counts along one column through the middle of the rectangle. Rows 12 to 47 keep clear of the
  // outline at 10 and 49, so the blue pixels found belong to the hatch.
  for (int y = 12; y < 48; ++y) (Pixel(120, y) == Rgb(kWinColorBlue) ? blue : white)++;
  EXPECT_GT(blue, 0);
  EXPECT_GT(white, blue);
}

TEST_F(DrawTest, InvertingTwiceRestoresAndRasterModeTwoInvertsBelowABlackFill) {
  WinTool t;
  WinToolSystemGet(&t);
  t.penWidth = 0;
  t.fillColor = kWinColorYellow;
  window->WinToolSet(&t);
  window->WinDrawRect(0, 0, 100 * U, 100 * U);
  LRCT r{10 * U, 10 * U, 20 * U, 20 * U};
  // Inverting yellow gives its complement blue, and a second pass gives yellow again. The call
  // leaves the window's own tool as it was, which the test reads back in between.
  window->WinRectInvert(&r);
  EXPECT_EQ(Pixel(12, 12), Rgb(kWinColorBlue));  // not yellow
  WinTool after;
  window->WinToolGet(&after);
  EXPECT_EQ(after.fillColor, kWinColorYellow);  // the caller's tool is back
  window->WinRectInvert(&r);
  EXPECT_EQ(Pixel(12, 12), Rgb(kWinColorYellow));
  t.fillKind = 0;
  t.penColor = kWinColorBlack;
  t.rasterMode = 2;
  window->WinToolSet(&t);
  // The square lies outside the inverted one, on plain yellow. Blue instead of black shows that
  // the black fill inverts what is below it rather than painting over it.
  window->WinDrawRect(40 * U, 40 * U, 60 * U, 60 * U);
  EXPECT_EQ(Pixel(50, 50), Rgb(kWinColorBlue));
}

TEST_F(DrawTest, MonochromeDrawsColoursBlackAndWhite) {
  window->WinSetMonochrome(true);
  WinTool t;
  WinToolSystemGet(&t);
  t.penColor = kWinColorRed;
  t.fillColor = kWinColorYellow;
  window->WinToolSet(&t);
  window->WinDrawRect(10 * U, 10 * U, 30 * U, 30 * U);
  // The red pen comes out black and the yellow fill white, so an outline still stands out from its
  // filling.
  EXPECT_EQ(Pixel(10, 10), Rgb(kWinColorBlack));
  EXPECT_EQ(Pixel(20, 20), Rgb(kWinColorWhite));
}

TEST_F(DrawTest, ClippingLimitsDrawingAndReadsBack) {
  LRCT clip{0, 0, 50 * U, 50 * U};
  window->WinClipSet(&clip);
  LRCT got;
  window->WinClipGet(&got);
  // The clip reads back in the same logical units it was set in.
  EXPECT_EQ(got.right, 50 * U);
  EXPECT_EQ(got.bottom, 50 * U);
  WinTool t;
  WinToolSystemGet(&t);
  t.penWidth = 0;
  t.fillColor = kWinColorRed;
  window->WinToolSet(&t);
  window->WinDrawRect(0, 0, 100 * U, 100 * U);
  EXPECT_EQ(Pixel(40, 40), Rgb(kWinColorRed));
  EXPECT_EQ(Pixel(60, 40), Rgb(kWinColorWhite));
  // A null rectangle removes the limit, and the same drawing call now reaches Pixel(60, 40).
  window->WinClipSet(nullptr);
  window->WinDrawRect(0, 0, 100 * U, 100 * U);
  EXPECT_EQ(Pixel(60, 40), Rgb(kWinColorRed));
}

TEST_F(DrawTest, OvalsPolygonsTextAndClears) {
  WinTool t;
  WinToolSystemGet(&t);
  t.fillColor = kWinColorGreen;
  window->WinToolSet(&t);
  LRCT oval{0, 0, 40 * U, 40 * U};
  window->WinDrawOval(&oval);
  EXPECT_EQ(Pixel(20, 20), Rgb(kWinColorGreen));
  // The corner of the bounding box lies outside the curve and must stay white.
  EXPECT_EQ(Pixel(1, 1), Rgb(kWinColorWhite));
  // Vertical first again: the corners are (100, 50), (140, 50) and (120, 90). At row 60 the
  // triangle spans columns 105 to 135, so Pixel(120, 60) is well inside.
  LPNT tri[] = {{50 * U, 100 * U}, {50 * U, 140 * U}, {90 * U, 120 * U}};
  window->WinDrawPolygon(tri, 3);
  EXPECT_EQ(Pixel(120, 60), Rgb(kWinColorGreen));
  window->WinDrawPolygon(tri, 0);  // nothing, no crash
  window->WinDrawPolygon(nullptr, 3);
  WinFont f;
  f.textColor = kWinColorRed;
  window->WinFontSet(&f);
  window->WinDrawText(LPNT{140 * U, 10 * U}, "Hg", 2);
  int red = 0;
  // Glyph shapes depend on the installed fonts, so the test only asks for more than five pure red
  // pixels in a box around the text position.
  for (int y = 110; y < 150; ++y)
    for (int x = 10; x < 40; ++x) red += Pixel(x, y) == Rgb(kWinColorRed);
  EXPECT_GT(red, 5);
  LRCT all{0, 0, 150 * U, 200 * U};
  window->WinRectClear(&all, kWinColorLightBlue);
  EXPECT_EQ(Pixel(120, 60), Rgb(kWinColorLightBlue));
}

TEST_F(DrawTest, ScrollMovesPixels) {
  WinTool t;
  WinToolSystemGet(&t);
  t.penWidth = 0;
  t.fillColor = kWinColorRed;
  window->WinToolSet(&t);
  window->WinDrawRect(10 * U, 10 * U, 20 * U, 20 * U);
  LRCT area{0, 0, 100 * U, 100 * U};
  // Scrolling calls paint for the area it uncovers; the callback clears it to white in place of a
  // real redraw.
  window->paint = [&](LRCT* r) { window->WinRectClear(r, kWinColorWhite); };
  // Moves the content 30 pixels to the right: the square from columns 10 to 19 ends up at 40 to
  // 49.
  window->WinRectScroll(&area, 30 * U, 0);
  EXPECT_EQ(Pixel(45, 15), Rgb(kWinColorRed));
  EXPECT_EQ(Pixel(15, 15), Rgb(kWinColorWhite));  // uncovered and painted again
}

TEST(DrawNoView, DrawsNothingAndMeasuresThroughTheSharedContext) {
  std::unique_ptr<WinWindow> w(WinAllocTempWindow());
  w->WinDrawRect(0, 0, 100, 100);  // no view: nothing, no crash
  // A window without a view has no context of its own, but the temporary one is there and has to
  // be released after use. Text can be measured even so.
  EXPECT_EQ(w->WinGetDC(true), nullptr);
  EXPECT_NE(w->WinGetTempDC(), nullptr);
  w->WinReleaseTempDC();
  EXPECT_GT(w->WinTextWidth("Hello", 5), 0);
}
