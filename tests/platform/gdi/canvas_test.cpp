/*
 * Checks how Canvas turns logical drawing calls into device calls, using a RecordingDevice that
 * keeps each operation with the pen, brush, font and clip in force at that moment. The first group
 * sets map modes, extents and origins and compares converted points in both directions. The second
 * covers the pen position, text background, clipping and the stack of saved states. Most tests
 * pass through Zoom, and their expected numbers follow from one formula: logical value times
 * viewport extent over window extent, plus the viewport origin.
 */
#include "platform/gdi/canvas.h"

#include <gtest/gtest.h>

#include "platform/gdi/recording.h"

namespace gdi {
namespace {

using Op = RecordingDevice::Op;

// The sheet editor's mapping: isotropic, 1000 logical units to round(1000 * zoom) pixels.
void Zoom(Canvas& c, int viewport, Point origin = {0, 0}) {
  // The mode has to come first, because extents set in text mode are ignored.
  c.SetMapMode(MM_ISOTROPIC);
  c.SetWindowExt(1000, 1000);
  c.SetViewportExt(viewport, viewport);
  c.SetWindowOrg(0, 0);
  c.SetViewportOrg(origin.x, origin.y);
}

TEST(Mapping, TextModeIsOnePixelPerUnit) {
  RecordingDevice d;
  Canvas c(d);
  EXPECT_EQ(c.GetMapMode(), MM_TEXT);
  EXPECT_EQ(c.LPtoDP({7, -3}), (Point{7, -3}));
  EXPECT_EQ(c.GetWindowExt(), (Size{1, 1}));
  c.SetViewportOrg(10, 20);
  c.SetWindowOrg(4, 5);
  // Window origin is subtracted and viewport origin added: 0 - 4 + 10 = 6 and 0 - 5 + 20 = 15.
  EXPECT_EQ(c.LPtoDP({0, 0}), (Point{6, 15}));
  EXPECT_EQ(c.DPtoLP({6, 15}), (Point{0, 0}));
  // Extents cannot be set in text mode.
  c.SetWindowExt(10, 10);
  EXPECT_EQ(c.GetWindowExt(), (Size{1, 1}));
}

TEST(Mapping, IsotropicZoomAndOrigins) {
  RecordingDevice d;
  Canvas c(d);
  struct Case {
    int viewport;
    Point origin, logical, device;
  };
  // With viewport 200 and origin (-30, 40), the point (500, 250) scales to (100, 50) and shifts to
  // (70, 90). The halves are there because truncation or rounding to even would give 4 instead of
  // 5 for 4.5.
  const Case cases[] = {
      {200, {0, 0}, {500, 250}, {100, 50}}, {200, {-30, 40}, {500, 250}, {70, 90}},
      {1000, {0, 0}, {-12, 7}, {-12, 7}},   {2000, {5, 5}, {3, -4}, {11, -3}},
      {450, {0, 0}, {10, 0}, {5, 0}},    // 4.5 rounds away from zero
      {450, {0, 0}, {-10, 0}, {-5, 0}},  // -4.5 too
      {450, {0, 0}, {30, 0}, {14, 0}},   // 13.5
      {450, {0, 0}, {-30, 0}, {-14, 0}},    {250, {0, 0}, {2, 6}, {1, 2}},  // 0.5 and 1.5
  };
  for (const Case& k : cases) {
    Zoom(c, k.viewport, k.origin);
    EXPECT_EQ(c.LPtoDP(k.logical), k.device) << k.viewport << " " << k.logical.x;
    EXPECT_EQ(c.LogicalOriginDevice(), k.origin);
  }
}

TEST(Mapping, DeviceToLogicalRoundsHalfAwayAndRoundTrips) {
  RecordingDevice d;
  Canvas c(d);
  Zoom(c, 200, {13, -7});
  // A device pixel is 5 units: every device point survives the round trip.
  for (int x = -20; x <= 20; ++x) EXPECT_EQ(c.LPtoDP(c.DPtoLP({x, x})), (Point{x, x}));
  EXPECT_EQ(c.DPtoLP({13, -7}), (Point{0, 0}));
  // Two pixels right of the origin and two above it, at 5 units a pixel, give (10, -10).
  EXPECT_EQ(c.DPtoLP({15, -9}), (Point{10, -10}));
  // Zoom 2: every logical point survives.
  Zoom(c, 2000, {1, 1});
  for (int x = -20; x <= 20; ++x) EXPECT_EQ(c.DPtoLP(c.LPtoDP({x, -x})), (Point{x, -x}));
  EXPECT_EQ(c.DPtoLP({2, 2}), (Point{1, 1}));    // 0.5 away from zero
  EXPECT_EQ(c.DPtoLP({0, 0}), (Point{-1, -1}));  // -0.5 away from zero
}

TEST(Mapping, IsotropicShrinksTheLargerViewportExtent) {
  // In isotropic mode the axis with the larger scale is shrunk to match the other. Setting either
  // extent triggers this, so the order of the calls matters.
  RecordingDevice d;
  Canvas c(d);
  c.SetMapMode(MM_ISOTROPIC);
  c.SetWindowExt(1000, 1000);
  c.SetViewportExt(400, 200);
  EXPECT_EQ(c.GetViewportExt(), (Size{200, 200}));
  c.SetViewportExt(300, -600);  // the sign of an axis stays
  EXPECT_EQ(c.GetViewportExt(), (Size{300, -300}));
  c.SetWindowExt(1000, 500);
  // Changing the window alone adjusts the viewport again: x scales by 300 / 1000 = 0.3, so the
  // height becomes 500 * 0.3 = 150 and keeps its minus sign.
  EXPECT_EQ(c.GetViewportExt(), (Size{300, -150}));
  // Anisotropic keeps what it is given.
  c.SetMapMode(MM_ANISOTROPIC);
  c.SetViewportExt(400, 200);
  EXPECT_EQ(c.GetViewportExt(), (Size{400, 200}));
  // Unequal pixels: a logical unit keeps the same size in inches.
  d.SetPixelsPerInch({200, 100});
  c.SetMapMode(MM_ISOTROPIC);
  c.SetWindowExt(1000, 1000);
  c.SetViewportExt(400, 400);
  // 400 pixels are 2 inches across at 200 per inch but 4 inches down at 100 per inch, so the
  // height falls to 200 pixels.
  EXPECT_EQ(c.GetViewportExt(), (Size{400, 200}));
}

TEST(Mapping, PixelMappingKeepsOriginsAndSwitchingBackRestoresTheZoom) {
  RecordingDevice d;
  Canvas c(d);
  Zoom(c, 200, {-30, 40});
  EXPECT_EQ(c.SetMapMode(MM_TEXT), MM_ISOTROPIC);
  // Text mode drops the scale but not the origin: 10 - 30 = -20 and 10 + 40 = 50. The extents are
  // kept aside and apply again after the switch back.
  EXPECT_EQ(c.LPtoDP({10, 10}), (Point{-20, 50}));
  EXPECT_EQ(c.LogicalOriginDevice(), (Point{-30, 40}));
  c.SetMapMode(MM_ISOTROPIC);
  EXPECT_EQ(c.LPtoDP({500, 250}), (Point{70, 90}));
}

TEST(Mapping, AFreshIsotropicCanvasCountsTenthsOfAMillimetreUpwards) {
  RecordingDevice d({960, 960}, 32);  // 10 inches at 96 pixels per inch
  Canvas c(d);
  c.SetMapMode(MM_ISOTROPIC);
  // 960 pixels at 96 per inch are 10 inches, or 2540 tenths of a millimetre. One inch is thus 254
  // units and 96 pixels, and the negative viewport height makes y grow upwards.
  EXPECT_EQ(c.GetWindowExt(), (Size{2540, 2540}));
  EXPECT_EQ(c.GetViewportExt(), (Size{960, -960}));
  EXPECT_EQ(c.LPtoDP({254, 254}), (Point{96, -96}));
}

TEST(Mapping, FiguresArriveInDevicePixelsWithDeviceWidths) {
  RecordingDevice d;
  Canvas c(d);
  Zoom(c, 200, {10, 10});
  c.pen = {RGB(1, 2, 3), 10, psDot, pmNotXor};
  c.brush = {RGB(4, 5, 6), bsCross};
  c.Rectangle(100, 200, 0, 0);  // corners in any order
  c.pen.width = 2;              // 0.4 pixels: one pixel
  c.RoundRect(0, 0, 100, 100, 50, 30);
  c.font.height = 40;
  c.Ellipse(0, 0, 50, 50);
  ASSERT_EQ(d.records.size(), 3u);
  const auto& rect = d.records[0];
  EXPECT_EQ(rect.op, Op::Rectangle);
  // At 0.2 pixels a unit with origin (10, 10), x runs from 10 to 100 * 0.2 + 10 = 30 and y from 10
  // to 200 * 0.2 + 10 = 50. The device gets sorted corners whatever order the caller used.
  EXPECT_EQ(rect.rect, (Rect{10, 10, 30, 50}));
  EXPECT_EQ(rect.state.pen, (Pen{RGB(1, 2, 3), 2, psDot, pmNotXor}));
  EXPECT_EQ(rect.state.brush, (Brush{RGB(4, 5, 6), bsCross}));
  EXPECT_EQ(rect.state.bkMode, TRANSPARENT);  // hatched brush
  // 2 * 0.2 = 0.4 rounds to width 0, which the device draws as its thinnest line of one pixel.
  EXPECT_EQ(d.records[1].state.pen.width, 0);
  EXPECT_EQ(d.records[1].corner, (Size{10, 6}));
  EXPECT_EQ(d.records[2].state.font.height, 8);
  EXPECT_EQ(d.records[2].rect, (Rect{10, 10, 20, 20}));
}

TEST(Canvas, LinesAndPolylinesAndThePosition) {
  RecordingDevice d;
  Canvas c(d);
  Zoom(c, 500);
  c.MoveTo(10, 20);
  c.LineTo(30, 40);
  const Point pts[] = {{0, 0}, {100, 0}, {100, 100}};
  c.Polyline(pts);
  c.Polygon(pts);
  // LineTo moves the position to its end, while Polyline and Polygon neither use it nor change it.
  EXPECT_EQ(c.PenPos(), (Point{30, 40}));  // polylines leave it
  ASSERT_EQ(d.records.size(), 4u);
  EXPECT_EQ(d.records[0].op, Op::MoveTo);
  EXPECT_EQ(d.records[0].points, (std::vector<Point>{{5, 10}}));
  EXPECT_EQ(d.records[1].op, Op::Line);
  EXPECT_EQ(d.records[1].points, (std::vector<Point>{{5, 10}, {15, 20}}));
  EXPECT_EQ(d.records[2].points, (std::vector<Point>{{0, 0}, {50, 0}, {50, 50}}));
  EXPECT_EQ(d.records[3].op, Op::Polygon);
  EXPECT_EQ(d.Of(Op::Line).size(), 1u);
}

TEST(Canvas, BackgroundFollowsTheBrush) {
  RecordingDevice d;
  Canvas c(d);
  c.brush = {RGB(9, 9, 9), bsSolid};
  c.TextOut(0, 0, "a");
  c.brush.style = bsClear;
  c.TextOut(0, 0, "b");
  c.brush.style = bsSolid;
  // An explicit mode set after the brush wins over the solid brush, so the order of these two
  // lines matters.
  c.SetBkMode(TRANSPARENT);
  c.TextOut(0, 0, "c");
  ASSERT_EQ(d.records.size(), 3u);
  EXPECT_EQ(d.records[0].state.bkMode, OPAQUE);
  EXPECT_EQ(d.records[0].state.bkColor, RGB(9, 9, 9));
  EXPECT_EQ(d.records[1].state.bkMode, TRANSPARENT);
  EXPECT_EQ(d.records[2].state.bkMode, TRANSPARENT);
}

TEST(Canvas, ClipBoxIsLogical) {
  RecordingDevice d({640, 480}, 32);
  Canvas c(d);
  Zoom(c, 200, {-100, 0});
  // No clip region: the whole surface.
  EXPECT_EQ(c.ClipBox(), (Rect{500, 0, 3700, 2400}));
  c.SetClipRect({1000, 1000, 2000, 1500});
  EXPECT_EQ(c.ClipBox(), (Rect{1000, 1000, 2000, 1500}));
  ASSERT_NE(c.ClipRegion(), nullptr);
  // SetClipRect takes logical units but the region is held in device pixels: 1000 * 0.2 - 100 =
  // 100.
  EXPECT_EQ(c.ClipRegion()->Bounds(), (Rect{100, 200, 300, 300}));
  // A clip region reaching beyond the surface is cut to it.
  const Region big = Region::FromRect(-50, -50, 5000, 100);
  // A region selected directly is already in device pixels. ClipBox cuts it to the surface, but
  // the drawing records still carry it whole.
  c.SelectClipRegion(&big);
  EXPECT_EQ(c.ClipBox(), (Rect{500, 0, 3700, 500}));
  c.MoveTo(0, 0);
  ASSERT_TRUE(d.records.back().clip);
  EXPECT_EQ(d.records.back().clip->Bounds(), (Rect{-50, -50, 5000, 100}));
  c.SelectClipRegion(nullptr);
  EXPECT_EQ(c.ClipRegion(), nullptr);
}

TEST(Canvas, BitsPerPixelAndSizeOfTheRecordingDevice) {
  RecordingDevice d;
  d.SetBitsPerPixel(8);
  d.SetSizePixels({123, 45});
  Canvas c(d);
  EXPECT_EQ(c.GetDeviceCaps(BITSPIXEL), 8);
  EXPECT_EQ(c.GetDeviceCaps(HORZRES), 123);
  EXPECT_EQ(c.GetDeviceCaps(VERTRES), 45);
  EXPECT_EQ(c.GetDeviceCaps(PLANES), 1);
}

TEST(Canvas, SaveAndRestoreTheWholeState) {
  RecordingDevice d;
  Canvas c(d);
  Zoom(c, 200);
  c.pen.color = RGB(1, 0, 0);
  c.font.name = "Courier New";
  c.SetTextAlign(TA_RIGHT);
  const int first = c.SaveDC();
  // SaveDC returns the depth of the stack, counted from 1, and that number can be passed to
  // RestoreDC later.
  EXPECT_EQ(first, 1);
  c.pen.color = RGB(2, 0, 0);
  c.SetMapMode(MM_TEXT);
  c.SetClipRect({0, 0, 5, 5});
  EXPECT_EQ(c.SaveDC(), 2);
  c.font.bold = true;
  // -1 takes back the latest save only, so the text mode set before that save is still in force.
  EXPECT_TRUE(c.RestoreDC(-1));
  EXPECT_FALSE(c.font.bold);
  EXPECT_EQ(c.GetMapMode(), MM_TEXT);
  // Restoring a level also removes it from the stack, which is why a second RestoreDC(1) below
  // fails.
  EXPECT_TRUE(c.RestoreDC(first));
  EXPECT_EQ(c.pen.color, RGB(1, 0, 0));
  EXPECT_EQ(c.font.name, "Courier New");
  EXPECT_EQ(c.GetMapMode(), MM_ISOTROPIC);
  EXPECT_EQ(c.LPtoDP({1000, 0}), (Point{200, 0}));
  EXPECT_EQ(c.ClipRegion(), nullptr);
  EXPECT_EQ(c.GetTextAlign(), std::uint32_t(TA_RIGHT));
  EXPECT_FALSE(c.RestoreDC(1));  // nothing saved any more
  EXPECT_FALSE(c.RestoreDC(0));
}

}  // namespace
}  // namespace gdi
