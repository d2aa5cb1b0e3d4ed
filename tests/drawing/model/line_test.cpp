/*
 * Checks the straight line element: its stored record and the errors for bad ones, its transforms,
 * how it is drawn, and the areas it reports for hits and repainting. Drawing is read back from a
 * recorder with a chosen zoom and origin, so expected pixels are the rounded coordinates times the
 * zoom plus the origin.
 */
#include "drawing/model/line.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "drawing/model/record.h"
#include "test_canvas.h"

namespace tarvo {
namespace {

using test::Recorder;

TEST(Line, RecordIsCommonPartAndTwoPointsAndRoundTrips) {
  TLinie a;
  a.P1 = {1.5f, -2};
  a.P2 = {100, 200.25f};
  a.PenWidth = 7;
  a.DashPattern = 3;
  vcl::TMemoryStream s;
  a.SaveToStream(s);
  // 23 bytes of common record and four 4-byte floats: 23 + 16 = 39.
  ASSERT_EQ(s.Size(), 39);
  // P1.x = 1.5f little-endian right after the common record.
  EXPECT_EQ(s.Bytes()[23], 0x00);
  EXPECT_EQ(s.Bytes()[25], 0xC0);
  EXPECT_EQ(s.Bytes()[26], 0x3F);

  s.SetPosition(0);
  TLinie b;
  b.LoadFromStream(s);
  EXPECT_EQ(s.Position(), 39);
  EXPECT_EQ(b.P1, a.P1);
  EXPECT_EQ(b.P2, a.P2);
  EXPECT_EQ(b.PenWidth, 7);
  EXPECT_EQ(b.DashPattern, 3);
  vcl::TMemoryStream again;
  b.SaveToStream(again);
  EXPECT_EQ(again.Bytes(), s.Bytes());
}

TEST(Line, NonFiniteOrShortRecordsAreErrors) {
  TLinie a;
  vcl::TMemoryStream s;
  a.SaveToStream(s);
  // Byte 27 is where P1.y starts, 4 bytes after P1.x at 23.
  s.SetPosition(27);
  s.WriteFloat(std::numeric_limits<float>::infinity());
  s.SetPosition(0);
  TLinie b;
  EXPECT_THROW(b.LoadFromStream(s), EFormatError);

  vcl::TMemoryStream cut;
  // 30 bytes end one byte short of the end of P1.y, so the stream's own read error is expected,
  // not the format error.
  cut.WriteBuffer(s.Memory(), 30);
  cut.SetPosition(0);
  EXPECT_THROW(b.LoadFromStream(cut), vcl::EReadError);
}

TEST(Line, ScalingToOnePointLeavesItOneUnitLongInXAndY) {
  TLinie l;
  l.P1 = {10, 10};
  l.P2 = {30, 50};
  l.Scale({10, 10}, 0, 0);
  EXPECT_EQ(l.P1, (TFloatPoint{10, 10}));
  // Both ends collapse to (10, 10) and P2 is then set off by 1 on each axis. Without that, the
  // line would stay a point under every later scaling.
  EXPECT_EQ(l.P2, (TFloatPoint{11, 11}));
  l.Scale({0, 0}, 2, 3);
  EXPECT_EQ(l.P2, (TFloatPoint{22, 33}));
}

TEST(Line, TransformsMovesAndPoints) {
  TLinie l;
  l.P1 = {10, 20};
  l.P2 = {40, 25};
  std::vector<TPointRef> pts;
  l.AddPoints(pts);
  ASSERT_EQ(pts.size(), 2u);
  // The addresses are compared because the references must lead to the line's own ends, not to
  // copies.
  EXPECT_EQ(pts[0].Get(), &l.P1);
  EXPECT_EQ(pts[1].Get(), &l.P2);
  l.MoveBy({1, 2});
  EXPECT_EQ(l.GetRefPoint(), (TFloatPoint{11, 22}));
  l.Rotate90({0, 0});
  EXPECT_EQ(l.P1, (TFloatPoint{-22, 11}));
  l.MirrorH({0, 0});
  l.MirrorV({0, 0});
  EXPECT_EQ(l.P1, (TFloatPoint{22, -11}));
  EXPECT_TRUE(l.HasPoint({26.6f, -40.6f}));  // P2 = (27, -41)
  EXPECT_FALSE(l.HasPoint({0, 0}));
}

TEST(Line, ZeroLengthLineIsHitAtItsEnd) {
  Recorder r(1.0);
  TLinie l;
  l.P1 = l.P2 = {100, 100};
  // t = 3 + 1: the end squares reach 4 pixels, more than the 2 of the anchor square.
  EXPECT_TRUE(l.HitTest(r.canvas, 100, 100));
  EXPECT_TRUE(l.HitTest(r.canvas, 103, 97));
  EXPECT_FALSE(l.HitTest(r.canvas, 105, 100));
}

TEST(Line, DrawsOneSolidStrokeWhateverItsDashPattern) {
  Recorder r(0.5, {10, 10});
  TLinie l;
  l.P1 = {100.5f, 20};  // rounds to 100
  l.P2 = {300, 20};
  l.PenWidth = 4;
  l.DashPattern = 3;
  l.Draw(r.canvas);
  ASSERT_EQ(r.Strokes().size(), 1u);
  // x is 100 * 0.5 + 10 = 60 and y is 20 * 0.5 + 10 = 20; the pen of 4 becomes 2 in the same way.
  EXPECT_EQ(r.Strokes()[0].from, (gdi::Point{60, 20}));
  EXPECT_EQ(r.Strokes()[0].to, (gdi::Point{160, 20}));
  EXPECT_EQ(r.Strokes()[0].width, 2);
  EXPECT_EQ(r.Last().pen.style, gdi::psSolid);
  EXPECT_EQ(r.canvas.GetMapMode(), gdi::MM_ISOTROPIC);

  l.Visible = false;
  l.Draw(r.canvas);
  // The recorder still holds the first stroke, so a count of 1 means the hidden line added none.
  EXPECT_EQ(r.Strokes().size(), 1u);
}

TEST(Line, SelectedDrawsMagentaAndFeedbackInvertsOnFewColours) {
  Recorder r(1.0);
  r.device.SetBitsPerPixel(8);
  TLinie l;
  l.P2 = {10, 10};
  l.Selected = true;
  r.canvas.pen.mode = gdi::pmNotXor;
  l.Draw(r.canvas);
  EXPECT_EQ(r.Last().pen.color, SelectedColor);
  EXPECT_EQ(r.Last().pen.mode, gdi::pmNot);

  r.device.SetBitsPerPixel(24);
  // Set again so that both draws start from the same mode: at 8 bits it was replaced by pmNot, at
  // 24 it has to stay.
  r.canvas.pen.mode = gdi::pmNotXor;
  l.Draw(r.canvas);
  EXPECT_EQ(r.Last().pen.mode, gdi::pmNotXor);
}

TEST(Line, DeviceRectGrowsByWideTolerancePenWidthAndOne) {
  Recorder r(1.0, {5, 5});
  TLinie l;
  // P1 is the right-hand end, so the rectangles below must first order the x values. The left edge
  // is then 100 - 26 + 5 = 79 and the right 300 + 26 + 5 = 331.
  l.P1 = {300, 50};
  l.P2 = {100, 150};
  l.PenWidth = 4;
  // margin 21 + 4 + 1 = 26 around (100, 50)-(300, 150), then shifted by the origin.
  EXPECT_EQ(l.GetDeviceRect(r.canvas), (gdi::Rect{79, 29, 331, 181}));
  // The bounds carry neither margin nor origin.
  EXPECT_EQ(l.GetBounds(r.canvas), (TFloatRect{100, 50, 300, 150}));
}

}  // namespace
}  // namespace tarvo

namespace tarvo {
namespace {

// A line far larger than the device (a corrupt file, or a high zoom) costs what the device can
// show: its region is cut to the canvas's reach, and it is still hit where it crosses the device.
TEST(Line, RegionOfAHugeLineStaysWithinTheCanvasReach) {
  // At zoom 10 the ends lie ten million pixels out.
  Recorder r(10.0);
  TLinie line;
  line.P1 = {-1e6f, -1e6f};
  line.P2 = {1e6f, 1e6f};
  const gdi::Region region = line.GetRegion(r.canvas);
  const gdi::Rect reach = r.canvas.RegionReach();
  const gdi::Rect b = region.Bounds();
  EXPECT_GE(b.left, reach.left);
  EXPECT_GE(b.top, reach.top);
  EXPECT_LE(b.right, reach.right);
  EXPECT_LE(b.bottom, reach.bottom);
  // The cut must keep the line's slope: (500, 500) is on the diagonal, while (500, 900) is 400
  // pixels below it.
  EXPECT_TRUE(line.HitTest(r.canvas, 500, 500));
  EXPECT_FALSE(line.HitTest(r.canvas, 500, 900));
}

}  // namespace
}  // namespace tarvo
