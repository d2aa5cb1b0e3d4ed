#include "drawing/model/ellipse.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>

#include "drawing/model/errors.h"
#include "drawing/model/globals.h"
#include "platform/gdi/recording.h"
#include "platform/vcl/stream.h"
#include "tests/drawing/model/test_canvas.h"

namespace tarvo {
namespace {

using gdi::RecordingDevice;
using Op = RecordingDevice::Op;

constexpr double kPi = std::numbers::pi;

// A page canvas at a zoom: one logical unit is one drawing unit.
using Page = test::Recorder;

// An ellipse in (0, 0)-(200, 100) with the given angles.
std::unique_ptr<TKreis> Arc(float start, float end, bool filled = false) {
  auto e = std::make_unique<TKreis>();
  e->Rect = {0, 0, 200, 100};
  e->StartAngle = start;
  e->EndAngle = end;
  e->NoFill = !filled;
  e->UpdatePoints();
  return e;
}

std::vector<std::uint8_t> Record(TElement& e) {
  vcl::TMemoryStream s;
  e.SaveToStream(s);
  return s.Bytes();
}

TEST(EllipseGeometry, PointsAndAnglesOnA200By100Ellipse) {
  // Where the ray from the centre (100, 50) at the angle meets the ellipse (a = 100, b = 50);
  // r = a·b / sqrt((b·cos θ)² + (a·sin θ)²) = 63.2456 at the diagonals.
  const double d = 5000 / std::sqrt(6250.0) / std::sqrt(2.0);  // 44.72
  const struct {
    double angle;
    double x, y;
  } table[] = {
      {0, 200, 50},
      {kPi / 4, 100 + d, 50 - d},
      {kPi / 2, 100, 0},
      {3 * kPi / 4, 100 - d, 50 - d},
      {kPi, 0, 50},
      {5 * kPi / 4, 100 - d, 50 + d},
      {3 * kPi / 2, 100, 100},
      {7 * kPi / 4, 100 + d, 50 + d},
  };
  const TFloatRect rect{0, 0, 200, 100};
  for (const auto& row : table) {
    SCOPED_TRACE(row.angle);
    const float angle = static_cast<float>(row.angle);
    const TFloatPoint p = ArcPointFromAngle(rect, angle);
    EXPECT_NEAR(p.x, row.x, 1e-3);
    EXPECT_NEAR(p.y, row.y, 1e-3);
    EXPECT_NEAR(AngleOfPoint(rect, p), angle, 1e-5);
  }
}

TEST(EllipseGeometry, AnglesOfTheAxesAndTheCentre) {
  const TFloatRect rect{0, 0, 200, 100};
  EXPECT_EQ(AngleOfPoint(rect, {150, 50}), 0.0f);
  EXPECT_EQ(AngleOfPoint(rect, {100, 50}), 0.0f);  // the centre
  EXPECT_EQ(AngleOfPoint(rect, {100, 10}), static_cast<float>(kPi / 2));
  EXPECT_EQ(AngleOfPoint(rect, {20, 50}), static_cast<float>(kPi));
  EXPECT_EQ(AngleOfPoint(rect, {100, 90}), static_cast<float>(3 * kPi / 2));
  // A point off the ellipse has the angle of its ray, not of the ellipse's parameter.
  EXPECT_NEAR(AngleOfPoint(rect, {110, 40}), kPi / 4, 1e-6);
}

TEST(EllipseGeometry, FlatOrEmptyEllipsesGiveNoNaN) {
  const TFloatRect rects[] = {{0, 0, 200, 0}, {0, 0, 0, 100}, {50, 60, 50, 60}, {0, 0, -200, 0}};
  for (const TFloatRect& rect : rects) {
    for (int i = 0; i <= 16; ++i) {
      const float angle = static_cast<float>(i * kPi / 8);
      const TFloatPoint p = ArcPointFromAngle(rect, angle);
      EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y)) << i;
    }
  }
  // Along the remaining axis the ray meets the end of the flat ellipse.
  const TFloatPoint right = ArcPointFromAngle(TFloatRect{0, 0, 200, 0}, 0);
  EXPECT_EQ(right.x, 200);
  EXPECT_EQ(right.y, 0);
  const TFloatPoint centre = ArcPointFromAngle(TFloatRect{50, 60, 50, 60}, 1);
  EXPECT_EQ(centre.x, 50);
  EXPECT_EQ(centre.y, 60);
}

TEST(Ellipse, NewEllipseTakesTheFillPresetAndDrawsWhole) {
  const TFillDefault saved = FillDefault;
  FillDefault = {0x0000FF, 0x00FF00, 7, 3, false, false};
  TKreis e;
  FillDefault = saved;
  EXPECT_EQ(e.Kind, ekKreis);
  EXPECT_EQ(e.PenColor, 0x0000FFu);
  EXPECT_EQ(e.FillColor, 0x00FF00u);
  EXPECT_EQ(e.PenWidth, 7);
  EXPECT_EQ(e.BrushStyle, 3);
  EXPECT_FALSE(e.NoFill);
  EXPECT_EQ(e.StartAngle, 0);
  EXPECT_EQ(e.EndAngle, 0);

  e.Rect = {0, 0, 200, 100};
  e.UpdatePoints();
  Page page;
  e.Draw(page.canvas);
  ASSERT_EQ(page.device.records.size(), 1u);
  EXPECT_EQ(page.device.records[0].op, Op::Ellipse);
  EXPECT_EQ(page.device.records[0].rect, (gdi::Rect{0, 0, 200, 100}));
  // Not cut: hit at the centre, filled.
  EXPECT_TRUE(e.HitTest(page.canvas, 100, 50));
}

TEST(Ellipse, DrawsArcWhenUnfilledAndChordWhenFilled) {
  for (bool filled : {false, true}) {
    auto e = Arc(0, static_cast<float>(kPi / 2), filled);
    Page page(0.5, {10, 20});
    e->Draw(page.canvas);
    ASSERT_EQ(page.device.records.size(), 1u);
    const auto& r = page.device.records[0];
    EXPECT_EQ(r.op, filled ? Op::Chord : Op::Arc);
    EXPECT_EQ(r.rect, (gdi::Rect{10, 20, 110, 70}));
    // From the start point (right middle) counter-clockwise to the end point (top middle).
    ASSERT_EQ(r.points.size(), 2u);
    EXPECT_EQ(r.points[0], (gdi::Point{110, 45}));
    EXPECT_EQ(r.points[1], (gdi::Point{60, 20}));
  }
}

TEST(Ellipse, QuarterArcDrawsTheUpperRightQuarter) {
  test::Raster raster(220, 120, 1.0);
  raster.canvas.SetViewportOrg(10, 10);
  auto e = Arc(0, static_cast<float>(kPi / 2));
  e->Draw(raster.canvas);
  // Whether the pen touched the ellipse near a point of it (x, y in drawing units).
  auto inked = [&](double angle) {
    const TFloatPoint p = ArcPointFromAngle(e->Rect, static_cast<float>(angle));
    int dark = 0;
    for (int dy = -2; dy <= 2; ++dy)
      for (int dx = -2; dx <= 2; ++dx)
        if (raster.Pixel(int(p.x) + 10 + dx, int(p.y) + 10 + dy) == 0) ++dark;
    return dark > 0;
  };
  EXPECT_TRUE(inked(kPi / 4));
  EXPECT_TRUE(inked(kPi / 8));
  EXPECT_TRUE(inked(3 * kPi / 8));
  EXPECT_FALSE(inked(3 * kPi / 4));
  EXPECT_FALSE(inked(5 * kPi / 4));
  EXPECT_FALSE(inked(7 * kPi / 4));
}

TEST(Ellipse, AnglesCloserThanOneHundredthDrawWholeButCutTheRegion) {
  auto e = Arc(0, 0.005f, true);
  Page page;
  e->Draw(page.canvas);
  ASSERT_EQ(page.device.records.size(), 1u);
  EXPECT_EQ(page.device.records[0].op, Op::Ellipse);
  EXPECT_FALSE(e->HitTest(page.canvas, 100, 50));
  EXPECT_FALSE(e->HitTest(page.canvas, 30, 50));
}

TEST(Ellipse, QuarterArcRegion) {
  // Upper right quarter, outline only; at zoom 1 the tolerance is 3 + round(2 / 2) = 4.
  auto e = Arc(0, static_cast<float>(kPi / 2));
  Page page;
  EXPECT_TRUE(e->HitTest(page.canvas, 145, 5));    // on the arc at 45 degrees
  EXPECT_TRUE(e->HitTest(page.canvas, 143, 8));    // just inside the line
  EXPECT_FALSE(e->HitTest(page.canvas, 55, 95));   // on the ellipse at 225 degrees
  EXPECT_FALSE(e->HitTest(page.canvas, 55, 5));    // at 135 degrees
  EXPECT_FALSE(e->HitTest(page.canvas, 145, 95));  // at 315 degrees
  EXPECT_FALSE(e->HitTest(page.canvas, 100, 50));  // the centre
  EXPECT_FALSE(e->HitTest(page.canvas, 170, 20));  // inside the arc, off the line
  EXPECT_TRUE(e->HitTest(page.canvas, 200, 50));   // the start point carries the anchor
}

TEST(Ellipse, QuarterChordIsHitOnItsInteriorOnly) {
  // Chord from (200, 50) to (100, 0): the line y = (x - 100) / 2.
  auto e = Arc(0, static_cast<float>(kPi / 2), true);
  Page page;
  EXPECT_TRUE(e->HitTest(page.canvas, 170, 20));
  EXPECT_TRUE(e->HitTest(page.canvas, 150, 20));
  EXPECT_FALSE(e->HitTest(page.canvas, 130, 40));  // beyond the chord, towards the centre
  EXPECT_FALSE(e->HitTest(page.canvas, 100, 50));
  EXPECT_FALSE(e->HitTest(page.canvas, 40, 40));
}

TEST(Ellipse, ChordCutFollowsTheQuadrants) {
  struct Case {
    double start, end;
    gdi::Point in, out;  // a point of the filled ellipse kept, and one cut away
  };
  const Case cases[] = {
      // Three quarters from the top middle round to the right middle: the top right is cut.
      {kPi / 2, 0, {50, 50}, {170, 20}},
      // Within one quadrant, end before start: only a sliver near the right middle is cut.
      {0.3, 0.2, {100, 50}, {191, 26}},
      // The lower half.
      {kPi, 0, {100, 80}, {100, 20}},
      // From the bottom middle to the top middle through the right: the right half.
      {3 * kPi / 2, kPi / 2, {150, 50}, {50, 50}},
  };
  Page page;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.start);
    auto e = Arc(static_cast<float>(c.start), static_cast<float>(c.end), true);
    EXPECT_TRUE(e->HitTest(page.canvas, c.in.x, c.in.y));
    EXPECT_FALSE(e->HitTest(page.canvas, c.out.x, c.out.y));
  }
}

TEST(Ellipse, RingNeedsRoomInsideInBothDirections) {
  Page page;
  // A wide, flat outline: with t = 4 the inside is 192 wide but -4 high, so nothing is cut out
  // and the whole flat band is hit.
  TKreis flat;
  flat.NoFill = true;
  flat.Rect = {0, 0, 200, 4};
  flat.UpdatePoints();
  EXPECT_TRUE(flat.HitTest(page.canvas, 100, 2));

  TKreis ring;
  ring.NoFill = true;
  ring.Rect = {0, 0, 200, 100};
  ring.UpdatePoints();
  EXPECT_FALSE(ring.HitTest(page.canvas, 100, 50));
  EXPECT_TRUE(ring.HitTest(page.canvas, 100, 2));
  EXPECT_TRUE(ring.HitTest(page.canvas, 2, 50));
}

TEST(Ellipse, DeviceRectAddsTheWideToleranceAndThePen) {
  auto e = Arc(0, 0);
  e->PenWidth = 4;
  Page page;
  // 21 + 4 around (0, 0)-(200, 100).
  EXPECT_EQ(e->GetDeviceRect(page.canvas), (gdi::Rect{-25, -25, 225, 125}));
  gdi::Canvas& c = page.canvas;
  EXPECT_EQ(e->GetBounds(c), (TFloatRect{0, 0, 200, 100}));
  EXPECT_EQ(e->GetRefPoint(), (TFloatPoint{0, 0}));
}

// Transformations of the upper right quarter arc in (0, 0)-(200, 100).
TEST(Ellipse, TransformsOfAQuarterArc) {
  const float half = static_cast<float>(kPi / 2);
  struct Case {
    const char* name;
    void (*apply)(TKreis&);
    TFloatRect rect;
    double start, end;
  };
  const Case cases[] = {
      {"MirrorH",
       [](TKreis& e) {
         e.MirrorH({100, 50});
       },
       {0, 0, 200, 100},
       kPi / 2,
       kPi},
      {"MirrorH far",
       [](TKreis& e) {
         e.MirrorH({300, 0});
       },
       {400, 0, 600, 100},
       kPi / 2,
       kPi},
      {"MirrorV",
       [](TKreis& e) {
         e.MirrorV({100, 50});
       },
       {0, 0, 200, 100},
       3 * kPi / 2,
       0},
      {"Rotate90",
       [](TKreis& e) {
         e.Rotate90({100, 50});
       },
       {50, -50, 150, 150},
       3 * kPi / 2,
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto e = Arc(0, half);
    c.apply(*e);
    EXPECT_EQ(e->Rect, c.rect);
    EXPECT_NEAR(e->StartAngle, c.start, 1e-6);
    EXPECT_NEAR(e->EndAngle, c.end, 1e-6);
  }
  // The drawn piece moves with the element: after a quarter turn clockwise the old start point
  // (right middle) is the new start point (bottom middle).
  auto e = Arc(0, half);
  const TFloatPoint s = RotatePoint90(e->StartPoint, {100, 50});
  const TFloatPoint t = RotatePoint90(e->EndPoint, {100, 50});
  e->Rotate90({100, 50});
  EXPECT_NEAR(e->StartPoint.x, s.x, 1e-3);
  EXPECT_NEAR(e->StartPoint.y, s.y, 1e-3);
  EXPECT_NEAR(e->EndPoint.x, t.x, 1e-3);
  EXPECT_NEAR(e->EndPoint.y, t.y, 1e-3);
  // A mirror swaps the ends: the mirrored old end is the new start.
  auto m = Arc(0.3f, 1.2f);
  const TFloatPoint oldEnd = m->EndPoint;
  m->MirrorH({100, 50});
  EXPECT_NEAR(m->StartPoint.x, 200 - oldEnd.x, 1e-3);
  EXPECT_NEAR(m->StartPoint.y, oldEnd.y, 1e-3);
}

TEST(Ellipse, FourQuarterTurnsRestoreTheArc) {
  auto e = Arc(0.4f, 2.5f);
  for (int i = 0; i < 4; ++i) e->Rotate90({37, 11});
  EXPECT_NEAR(e->Rect.x1, 0, 1e-3);
  EXPECT_NEAR(e->Rect.y1, 0, 1e-3);
  EXPECT_NEAR(e->Rect.x2, 200, 1e-3);
  EXPECT_NEAR(e->Rect.y2, 100, 1e-3);
  EXPECT_NEAR(e->StartAngle, 0.4, 1e-5);
  EXPECT_NEAR(e->EndAngle, 2.5, 1e-5);
}

TEST(Ellipse, ScaleKeepsOneUnitAndTheArc) {
  auto e = Arc(0, static_cast<float>(kPi / 2));
  e->Scale({0, 0}, 0, 1);
  EXPECT_EQ(e->Rect, (TFloatRect{0, 0, 1, 100}));
  auto f = Arc(0, static_cast<float>(kPi / 2));
  f->Scale({0, 0}, 1, 0);
  EXPECT_EQ(f->Rect, (TFloatRect{0, 0, 200, 1}));
  // An even scale keeps the angles; points scale with the rectangle.
  auto g = Arc(0.3f, 2.0f);
  g->Scale({0, 0}, 2, 2);
  EXPECT_EQ(g->Rect, (TFloatRect{0, 0, 400, 200}));
  EXPECT_NEAR(g->StartAngle, 0.3, 1e-5);
  EXPECT_NEAR(g->EndAngle, 2.0, 1e-5);
}

TEST(Ellipse, DraggedPointsSetTheAnglesAndMovingKeepsThem) {
  auto e = Arc(0, 0);
  std::vector<TPointRef> points;
  e->AddPoints(points);
  ASSERT_EQ(points.size(), 2u);
  EXPECT_EQ(points[0].Get(), &e->StartPoint);
  EXPECT_EQ(points[1].Get(), &e->EndPoint);
  *points[1].Get() = {100, 10};  // dragged straight above the centre
  e->PointsChanged();
  EXPECT_EQ(e->StartAngle, 0);
  EXPECT_EQ(e->EndAngle, static_cast<float>(kPi / 2));
  e->MoveBy({10, -20});
  EXPECT_EQ(e->Rect, (TFloatRect{10, -20, 210, 80}));
  EXPECT_NEAR(e->EndPoint.x, 110, 1e-3);  // back on the ellipse
  EXPECT_NEAR(e->EndPoint.y, -20, 1e-3);
}

TEST(EllipseRecord, Is47BytesAndRoundTrips) {
  auto e = Arc(0.25f, 4.5f, true);
  e->Rect = {-10.5f, 3, 250.25f, 80};
  e->PenWidth = 5;
  const auto bytes = Record(*e);
  ASSERT_EQ(bytes.size(), 47u);
  // After the common record: x1, y1, x2, y2, start angle, end angle.
  const float fields[] = {-10.5f, 3, 250.25f, 80, 0.25f, 4.5f};
  for (std::size_t i = 0; i < 6; ++i) {
    float v;
    std::memcpy(&v, bytes.data() + 23 + 4 * i, 4);
    EXPECT_EQ(v, fields[i]) << i;
  }
  vcl::TMemoryStream s;
  s.WriteBuffer(bytes.data(), 47);
  s.SetPosition(0);
  TKreis back;
  back.LoadFromStream(s);
  EXPECT_EQ(s.Position(), 47);
  EXPECT_EQ(back.Rect, e->Rect);
  EXPECT_EQ(back.StartAngle, 0.25f);
  EXPECT_EQ(back.EndAngle, 4.5f);
  // Reading recomputes the points.
  EXPECT_EQ(back.StartPoint, ArcPointFromAngle(back, TArcEnd::Start));
  EXPECT_EQ(back.EndPoint, ArcPointFromAngle(back, TArcEnd::End));
  EXPECT_EQ(Record(back), bytes);
}

TEST(EllipseRecord, RejectsBadAnglesAndShortStreams) {
  auto e = Arc(0, 1);
  auto bytes = Record(*e);
  // The end angle (offset 43) as a NaN.
  bytes[43] = 0x00, bytes[44] = 0x00, bytes[45] = 0xC0, bytes[46] = 0x7F;
  vcl::TMemoryStream s;
  s.WriteBuffer(bytes.data(), 47);
  s.SetPosition(0);
  TKreis back;
  EXPECT_THROW(back.LoadFromStream(s), EFormatError);

  vcl::TMemoryStream shortStream;
  shortStream.WriteBuffer(bytes.data(), 40);
  shortStream.SetPosition(0);
  EXPECT_THROW(back.LoadFromStream(shortStream), vcl::EReadError);
}

TEST(Ellipse, AFlatEllipseFromAFileDrawsAndHitTests) {
  // Height 0 at the default angles: the points stay finite.
  TKreis e;
  e.Rect = {0, 10, 200, 10};
  e.UpdatePoints();
  EXPECT_TRUE(std::isfinite(e.StartPoint.x) && std::isfinite(e.StartPoint.y));
  Page page;
  e.Draw(page.canvas);
  EXPECT_TRUE(e.HitTest(page.canvas, 100, 10));
}

}  // namespace
}  // namespace tarvo
