/*
 * The tests draw on a raster device over a small white image and look at the pixels directly,
 * mostly through Paper, which ties image, device and canvas together. They pin down the pixel
 * rules the other drawing code can rely on: which edges and end points are left out, how pen modes
 * combine with what is beneath, how brushes and clips apply, and what happens with coordinates
 * near the limits of an int. A few tests bypass the canvas and hand a DeviceState to the device,
 * to choose settings themselves. State set on a canvas stays for later figures, so the order of
 * statements within a test matters.
 */
#include "platform/gdi/raster.h"

#include "platform/gdi/dib.h"

#include <gtest/gtest.h>

#include <array>

#include "tests/platform/gdi/pixel_test.h"

namespace gdi {
namespace {

using test::InkBounds;
using test::InkCount;
using test::IsWhite;
using test::PixelAt;
using test::Row;
using test::SameBytes;
using test::WhiteImage;

// A canvas over a white image, black one-pixel pen, no brush.
struct Paper {
  explicit Paper(int w = 40, int h = 20) : image(WhiteImage(w, h)), device(image), canvas(device) {
    canvas.pen.width = 0;
    canvas.brush.style = bsClear;
  }
  // The order of these members matters: the device is built on the image and the canvas on the
  // device, and members are constructed in the order of declaration.
  QImage image;
  RasterDevice device;
  Canvas canvas;
};

TEST(RasterLines, TheEndPointIsLeftOut) {
  Paper p;
  p.canvas.MoveTo(0, 0);
  p.canvas.LineTo(10, 0);
  EXPECT_EQ(Row(p.image, 0, 0, 12), "##########..");
  // Backwards: the other end is left out.
  p.canvas.MoveTo(10, 2);
  // Pixel 10 is painted now and pixel 0 is not, so the same line drawn backwards covers different
  // pixels.
  p.canvas.LineTo(0, 2);
  EXPECT_EQ(Row(p.image, 2, 0, 12), ".##########.");
  // Vertical and diagonal lines too.
  p.canvas.MoveTo(20, 0);
  p.canvas.LineTo(20, 5);
  EXPECT_FALSE(IsWhite(p.image, 20, 4));
  EXPECT_TRUE(IsWhite(p.image, 20, 5));
  p.canvas.MoveTo(25, 0);
  p.canvas.LineTo(30, 5);
  EXPECT_FALSE(IsWhite(p.image, 29, 4));
  EXPECT_TRUE(IsWhite(p.image, 30, 5));
  // The pen still moves to the end point that was not painted, which lets the next line start
  // there without a gap or a double pixel.
  EXPECT_EQ(p.canvas.PenPos(), (Point{30, 5}));
}

TEST(RasterLines, WidthZeroAndOneAreOnePixelWiderPensAreRound) {
  for (int width : {0, 1}) {
    Paper p;
    p.canvas.pen.width = width;
    p.canvas.MoveTo(2, 10);
    p.canvas.LineTo(30, 10);
    EXPECT_EQ(InkBounds(p.image), (Rect{2, 10, 30, 11})) << width;
  }
  Paper p;
  p.canvas.pen.width = 5;
  p.canvas.MoveTo(10, 10);
  p.canvas.LineTo(30, 10);
  const Rect b = InkBounds(p.image);
  // Five rows centred on row 10 are rows 8 to 12, so the exclusive bottom is 13.
  EXPECT_EQ(b.top, 8);
  EXPECT_EQ(b.bottom, 13);
  // Round ends reach beyond both end points on the centre line, but not at the corners.
  EXPECT_FALSE(IsWhite(p.image, 8, 10));
  EXPECT_FALSE(IsWhite(p.image, 31, 10));
  EXPECT_TRUE(IsWhite(p.image, 7, 7));
  EXPECT_TRUE(IsWhite(p.image, 33, 13));
}

TEST(RasterLines, PensWiderThanQtTakesDrawAsWideAsItGoes) {
  Paper p(200, 100);
  p.canvas.pen.width = 100'000;
  p.canvas.MoveTo(0, 50);
  p.canvas.LineTo(10, 50);
  // The line is only ten pixels long, but half the pen's width reaches far past each border, so
  // the whole image is inked.
  EXPECT_EQ(InkCount(p.image), 200 * 100);
}

TEST(RasterLines, PenStyleNoneDrawsNothingAndWideDottedPensAreSolid) {
  Paper p;
  p.canvas.pen.style = psClear;
  p.canvas.MoveTo(0, 5);
  p.canvas.LineTo(30, 5);
  EXPECT_EQ(InkCount(p.image), 0);

  p.canvas.pen.style = psDot;
  p.canvas.MoveTo(0, 5);
  p.canvas.LineTo(30, 5);
  // The dots are three pixels on and three off. The clear pen left this row untouched, so the
  // pattern comes from the dotted line alone.
  EXPECT_EQ(Row(p.image, 5, 0, 12), "###...###...");

  p.canvas.pen.width = 3;
  p.canvas.MoveTo(0, 15);
  p.canvas.LineTo(30, 15);
  // From a width of 3 the dots are gone. The row is read from 1 to 29 to stay clear of the line's
  // ends.
  EXPECT_EQ(Row(p.image, 15, 1, 29), std::string(28, '#'));
}

TEST(RasterFigures, RectanglesLeaveOutTheRightAndBottomEdges) {
  Paper p;
  // White on white paper does not count as ink, so only the outline shows in the bounds.
  p.canvas.brush = {0xFFFFFF, bsSolid};
  p.canvas.Rectangle(2, 3, 12, 9);
  EXPECT_EQ(InkBounds(p.image), (Rect{2, 3, 12, 9}));
  EXPECT_TRUE(IsWhite(p.image, 5, 5));  // the brush filled the inside white

  // Without a pen the fill is one pixel smaller, as the platform's.
  Paper q;
  q.canvas.pen.style = psClear;
  q.canvas.brush = {0x0000FF, bsSolid};
  q.canvas.Rectangle(2, 3, 12, 9);
  // Same corners as above, but the last column is 10 and the last row 7. Code that wants the full
  // area without a pen has to pass a rectangle one larger or use FillRect.
  EXPECT_EQ(InkBounds(q.image), (Rect{2, 3, 11, 8}));
  EXPECT_EQ(PixelAt(q.image, 2, 3), 0x0000FFu);

  // FillRect covers the whole rectangle.
  Paper f;
  f.canvas.brush = {0, bsSolid};
  f.canvas.FillRect({2, 3, 12, 9});
  EXPECT_EQ(InkBounds(f.image), (Rect{2, 3, 12, 9}));
}

TEST(RasterFigures, RectanglesOnePixelThickAreDrawnPixelByPixelOnce) {
  Paper p;
  p.canvas.Rectangle(3, 3, 4, 4);
  EXPECT_EQ(InkBounds(p.image), (Rect{3, 3, 4, 4}));
  // In this mode a black pen turns white paper black, and a second pass turns it white again.
  // Opposite edges that fall on the same pixels would therefore erase each other and lower the
  // count.
  p.canvas.pen.mode = pmNotXor;
  p.canvas.Rectangle(10, 2, 11, 8);
  p.canvas.Rectangle(20, 5, 30, 6);
  // The three figures cover 1 by 1, 1 by 6 and 10 by 1 pixels.
  EXPECT_EQ(InkCount(p.image), 1 + 6 + 10);
}

TEST(RasterFigures, CornersInAnyOrderDrawTheSameRectangle) {
  Paper a, b;
  a.canvas.Rectangle(2, 3, 12, 9);
  b.canvas.Rectangle(12, 9, 2, 3);
  EXPECT_TRUE(SameBytes(a.image, b.image));
}

// A five-pointed star drawn in one stroke: its centre is covered twice.
constexpr std::array<Point, 5> kStar = {Point{50, 10}, Point{74, 82}, Point{12, 38}, Point{88, 38},
                                        Point{26, 82}};

TEST(RasterFigures, PolygonFillModes) {
  for (PolyFillMode mode : {ALTERNATE, WINDING}) {
    Paper p(100, 100);
    p.canvas.pen.style = psClear;
    p.canvas.brush = {0, bsSolid};
    p.canvas.SetPolyFillMode(mode);
    p.canvas.Polygon(kStar);
    EXPECT_FALSE(IsWhite(p.image, 50, 20)) << mode;  // a tip
    EXPECT_FALSE(IsWhite(p.image, 20, 40)) << mode;  // another tip
    // The outline winds around the centre twice. Two is even, so ALTERNATE leaves it empty, and it
    // is not zero, so WINDING fills it.
    EXPECT_EQ(IsWhite(p.image, 50, 50), mode == ALTERNATE) << mode;
    EXPECT_TRUE(IsWhite(p.image, 50, 85)) << mode;  // between two lower tips
  }
}

TEST(RasterFigures, PolygonFillCoversLeftAndTopEdgesOnly) {
  Paper p;
  p.canvas.pen.style = psClear;
  p.canvas.brush = {0, bsSolid};
  const Point square[] = {{2, 2}, {12, 2}, {12, 8}, {2, 8}};
  p.canvas.Polygon(square);
  // The fill runs to column 11 and row 7. Unlike a rectangle without a pen, a polygon does not
  // lose a further pixel.
  EXPECT_EQ(InkBounds(p.image), (Rect{2, 2, 12, 8}));
}

TEST(RasterModes, NotXorAndInverseRestoreTheImageWhenDrawnTwice) {
  // Each of these modes undoes itself when applied a second time with the same colour, which is
  // what lets a temporary figure be removed by drawing it again. Brush fills have to follow the
  // mode too, or the insides would not come back.
  for (PenMode mode : {pmNotXor, pmNot, pmXor}) {
    for (int width : {0, 4}) {
      for (PenStyle style : {psSolid, psDot}) {
        Paper p(80, 60);
        // A background with some colour in it.
        p.canvas.brush = {RGB(10, 200, 90), bsSolid};
        p.canvas.FillRect({0, 0, 40, 60});
        p.canvas.brush = {RGB(250, 20, 20), bsCross};
        p.canvas.FillRect({20, 10, 80, 50});
        // The copy has pixels of its own, so later drawing in the image cannot change it.
        const QImage before = p.image.copy();

        p.canvas.pen = {RGB(0, 0, 128), width, style, mode};
        p.canvas.brush = {RGB(40, 40, 40), bsSolid};
        const auto draw = [&] {
          p.canvas.MoveTo(1, 1);
          p.canvas.LineTo(70, 45);
          const Point pl[] = {{5, 50}, {30, 5}, {30, 40}, {60, 40}, {5, 50}};
          p.canvas.Polyline(pl);
          p.canvas.Rectangle(10, 10, 50, 30);
          p.canvas.Ellipse(15, 12, 75, 55);
          p.canvas.SetPolyFillMode(WINDING);
          // The star reaches x = 88 and y = 82 in an image of 80 by 60, so figures cut off at the
          // border are covered as well.
          p.canvas.Polygon(kStar);
        };
        draw();
        // Without this, a device that draws nothing would pass the comparison below.
        EXPECT_FALSE(SameBytes(before, p.image));
        draw();
        EXPECT_TRUE(SameBytes(before, p.image)) << mode << " " << width << " " << style;
      }
    }
  }
}

TEST(RasterModes, NotXorPolylineInvertsEachVertexOnce) {
  Paper p;
  p.canvas.pen.mode = pmNotXor;
  const Point square[] = {{2, 2}, {8, 2}, {8, 8}, {2, 8}, {2, 2}};
  p.canvas.Polyline(square);
  EXPECT_EQ(Row(p.image, 2, 0, 10), "..#######.");
  EXPECT_EQ(Row(p.image, 5, 0, 10), "..#.....#.");
  // Each of the four sides is six pixels long and leaves out its end, where the next side begins:
  // 4 * 6 = 24. A corner painted twice would be white again.
  EXPECT_EQ(InkCount(p.image), 24);
}

TEST(RasterModes, CopyBlackWhiteAndNop) {
  Paper p;
  p.canvas.pen.color = RGB(0, 255, 0);
  p.canvas.MoveTo(0, 0);
  p.canvas.LineTo(10, 0);
  EXPECT_EQ(PixelAt(p.image, 3, 0), RGB(0, 255, 0));
  p.canvas.pen.mode = pmBlack;
  p.canvas.MoveTo(0, 1);
  p.canvas.LineTo(10, 1);
  EXPECT_EQ(PixelAt(p.image, 3, 1), 0u);
  p.canvas.pen.mode = pmNop;
  p.canvas.MoveTo(0, 2);
  p.canvas.LineTo(10, 2);
  EXPECT_TRUE(IsWhite(p.image, 3, 2));
  p.canvas.pen.mode = pmWhite;
  // Drawn over the row that pmBlack has just blackened, since white would not show on untouched
  // paper.
  p.canvas.MoveTo(0, 1);
  p.canvas.LineTo(10, 1);
  EXPECT_TRUE(IsWhite(p.image, 3, 1));
}

TEST(RasterBrushes, HatchGapsAreTransparentOrBackgroundAsTheModeSays) {
  for (BkMode mode : {TRANSPARENT, OPAQUE}) {
    QImage image = WhiteImage(16, 16);
    image.fill(QColor(0, 0, 255));  // blue beneath
    RasterDevice device(image);
    // The state is filled in by hand because the canvas picks the background mode from the brush,
    // and an opaque hatch is wanted here as well.
    DeviceState s;
    s.pen.style = psClear;
    s.brush = {RGB(255, 0, 0), bsHorizontal};
    s.bkMode = mode;
    s.bkColor = RGB(0, 255, 0);
    // Without a pen the fill is one pixel smaller, so 17 covers all 16 columns and rows.
    device.Rectangle({0, 0, 17, 17}, s);
    int red = 0, gap = 0;
    for (int y = 0; y < 16; ++y) {
      const Color c = PixelAt(image, 5, y);
      if (c == RGB(255, 0, 0))
        ++red;
      else if (c == (mode == OPAQUE ? RGB(0, 255, 0) : RGB(0, 0, 255)))
        ++gap;
    }
    // The pattern repeats every eight rows: 16 rows hold two lines and 14 gaps.
    EXPECT_EQ(red, 2) << mode;  // one line in eight
    EXPECT_EQ(gap, 14) << mode;
  }
}

TEST(RasterBrushes, HatchDirections) {
  // Forward diagonal runs from the top left down to the right, backward diagonal up to the right.
  const auto hatch = [](BrushStyle style) {
    QImage image = WhiteImage(8, 8);
    RasterDevice device(image);
    DeviceState s;
    s.pen.style = psClear;
    s.brush = {0, style};
    s.bkMode = TRANSPARENT;
    device.FillRect({0, 0, 8, 8}, s);
    return image;
  };
  const QImage f = hatch(bsFDiagonal);
  // The column where the pattern starts is not fixed, so the first inked pixel of row 0 is looked
  // up, with -1 for none. Later columns are taken modulo 8 because the pattern repeats.
  const int x0 = [&] {
    for (int x = 0; x < 8; ++x)
      if (!IsWhite(f, x, 0)) return x;
    return -1;
  }();
  ASSERT_GE(x0, 0);
  EXPECT_FALSE(IsWhite(f, (x0 + 1) % 8, 1));
  const QImage b = hatch(bsBDiagonal);
  const int x1 = [&] {
    for (int x = 0; x < 8; ++x)
      if (!IsWhite(b, x, 0)) return x;
    return -1;
  }();
  ASSERT_GE(x1, 0);
  // Adding 7 modulo 8 is one step to the left without going negative: from column 0 it gives 7.
  EXPECT_FALSE(IsWhite(b, (x1 + 7) % 8, 1));
  // One row and one column of eight share a pixel: 8 + 8 - 1 = 15.
  EXPECT_EQ(InkCount(hatch(bsCross)), 15);
  EXPECT_EQ(InkCount(hatch(bsVertical)), 8);
}

TEST(RasterBrushes, TheCanvasFillsHatchGapsOnlyUnderASolidBrush) {
  Paper p;
  p.canvas.brush = {RGB(0, 0, 255), bsSolid};
  p.canvas.FillRect({0, 0, 40, 20});
  p.canvas.pen.style = psClear;
  p.canvas.brush = {RGB(255, 0, 0), bsDiagCross};
  p.canvas.Rectangle(0, 0, 41, 21);
  int blue = 0, red = 0;
  for (int x = 0; x < 16; ++x) {
    const Color c = PixelAt(p.image, x, 5);
    blue += c == RGB(0, 0, 255);
    red += c == RGB(255, 0, 0);
  }
  EXPECT_GT(red, 0);
  // Red and blue together fill the row, so the gaps show the blue beneath and no background
  // colour.
  EXPECT_EQ(blue + red, 16);
}

TEST(RasterClip, DrawingStaysInsideTheClipRegion) {
  Paper p;
  p.canvas.SetClipRect({5, 0, 10, 20});
  p.canvas.MoveTo(0, 3);
  p.canvas.LineTo(30, 3);
  EXPECT_EQ(InkBounds(p.image), (Rect{5, 3, 10, 4}));
  p.canvas.SelectClipRegion(nullptr);
  p.canvas.MoveTo(0, 4);
  p.canvas.LineTo(30, 4);
  // The bounds cover both lines: row 3 still ends at the clip, and row 4 brings the full width
  // from 0 to 30.
  EXPECT_EQ(InkBounds(p.image), (Rect{0, 3, 30, 5}));
}

TEST(RasterDevice, CapabilitiesComeFromTheImage) {
  QImage image = WhiteImage(300, 200);
  image.setDotsPerMeterX(3780);
  image.setDotsPerMeterY(3780);
  RasterDevice device(image);
  Canvas c(device);
  EXPECT_EQ(c.GetDeviceCaps(BITSPIXEL), 32);
  EXPECT_EQ(c.GetDeviceCaps(HORZRES), 300);
  EXPECT_EQ(c.GetDeviceCaps(VERTRES), 200);
  // 3780 dots per metre times 0.0254 is 96.01, reported as 96.
  EXPECT_EQ(c.GetDeviceCaps(LOGPIXELSX), 96);
  EXPECT_EQ(c.GetDeviceCaps(HORZSIZE), 79);  // 300 / 96 inch
  device.SetBitsPerPixel(8);
  EXPECT_EQ(c.GetDeviceCaps(BITSPIXEL), 8);

  QImage mono(10, 10, QImage::Format_Mono);
  RasterDevice converted(mono);
  // The device converts the caller's own image in place, so its format changes as soon as a device
  // is built on it.
  EXPECT_EQ(mono.format(), QImage::Format_RGB32);
}

TEST(RasterDevice, HugeCoordinatesDrawTheirVisiblePart) {
  // Each coordinate fits in an int, but a span from -kFar to kFar is 4,000,000,000 and does not.
  // Widths and differences have to be computed in a wider type or after cutting to the image.
  constexpr int kFar = 2'000'000'000;
  Paper p;
  p.canvas.MoveTo(-kFar, 3);
  p.canvas.LineTo(kFar, 3);
  EXPECT_EQ(Row(p.image, 3, 0, 40), std::string(40, '#'));
  p.canvas.MoveTo(5, -kFar);
  p.canvas.LineTo(5, kFar);
  EXPECT_FALSE(IsWhite(p.image, 5, 19));
  p.canvas.brush = {0, bsSolid};
  p.canvas.FillRect({-kFar, 10, kFar, 12});
  EXPECT_EQ(Row(p.image, 11, 0, 40), std::string(40, '#'));
  // Figures far out draw nothing here, and finish.
  Paper q;
  q.canvas.brush = {0, bsSolid};
  q.canvas.Rectangle(-kFar, -kFar, -kFar + 5, -kFar + 5);
  q.canvas.Ellipse(kFar - 10, kFar - 10, kFar, kFar);
  q.canvas.RoundRect(kFar - 10, 0, kFar, 10, 4, 4);
  q.canvas.Arc(kFar - 10, 0, kFar, 10, 0, 0, 5, 5);
  const Point far[] = {{kFar, kFar}, {kFar - 5, kFar}, {kFar, kFar - 5}};
  q.canvas.Polygon(far);
  q.canvas.font.height = 20;
  q.canvas.TextOut(-kFar, kFar, "far");
  q.canvas.TextRect({-kFar, -kFar, kFar, kFar}, -kFar, 0, "far");
  // All figures above share this one image, so a single stray pixel from any of them fails here.
  EXPECT_EQ(InkCount(q.image), 0);
  // A font of absurd height draws, within bounds.
  for (int h : {kFar, -kFar}) {
    Paper t;
    // The sign of the height selects how it is measured, so both extremes are tried.
    t.canvas.font.height = h;
    t.canvas.TextOut(0, 0, "W");
    EXPECT_GT(t.canvas.TextExtent("W").cx, 0);
  }
  // A figure around the image covers it.
  Paper r;
  r.canvas.pen.style = psClear;
  r.canvas.brush = {0, bsSolid};
  r.canvas.Rectangle(-kFar, -kFar, kFar, kFar);
  EXPECT_EQ(InkCount(r.image), 40 * 20);
}

TEST(RasterPictures, StretchedIntoTheRectangleMirroredAndClipped) {
  Dib dib(2, 2, 24);
  // The DIB's colours have red in the high byte, the reverse of Color, so 0xFF0000 here is
  // RGB(255, 0, 0) below.
  dib.SetPixel(0, 0, 0xFF0000);  // top left red
  dib.SetPixel(1, 0, 0x00FF00);
  dib.SetPixel(0, 1, 0x0000FF);
  dib.SetPixel(1, 1, 0x000000);
  const Color red = RGB(255, 0, 0), green = RGB(0, 255, 0), blue = RGB(0, 0, 255);

  Paper p;
  p.canvas.StretchDraw({10, 2, 30, 12}, dib);
  EXPECT_EQ(InkBounds(p.image), (Rect{10, 2, 30, 12}));
  EXPECT_EQ(PixelAt(p.image, 10, 2), red);
  // Each source pixel becomes a block of 10 by 5. Red ends at column 19 and row 6, and its
  // neighbours start at full strength right beside it, with no blending.
  EXPECT_EQ(PixelAt(p.image, 19, 6), red);
  EXPECT_EQ(PixelAt(p.image, 20, 6), green);
  EXPECT_EQ(PixelAt(p.image, 19, 7), blue);
  EXPECT_EQ(PixelAt(p.image, 29, 11), 0u);

  // Corners given right to left draw the picture mirrored.
  Paper m;
  // Left is 30 and right is 10, so the source's left column lands on the right.
  m.canvas.StretchDraw({30, 2, 10, 12}, dib);
  EXPECT_EQ(PixelAt(m.image, 10, 2), green);
  EXPECT_EQ(PixelAt(m.image, 29, 2), red);

  // The pen mode does not apply; the clip does.
  Paper c;
  c.canvas.pen.mode = pmNotXor;
  c.canvas.SetClipRect({0, 0, 15, 20});
  c.canvas.StretchDraw({10, 2, 30, 12}, dib);
  EXPECT_EQ(PixelAt(c.image, 12, 3), red);
  // The picture starts at column 10 and the clip ends at 15, so five of its twenty columns remain.
  EXPECT_EQ(InkBounds(c.image), (Rect{10, 2, 15, 12}));

  Paper e;
  // An empty picture and a target of zero width both draw nothing.
  e.canvas.StretchDraw({10, 2, 30, 12}, Dib());
  e.canvas.StretchDraw({10, 2, 10, 12}, dib);
  EXPECT_EQ(InkCount(e.image), 0);
}

}  // namespace
}  // namespace gdi
