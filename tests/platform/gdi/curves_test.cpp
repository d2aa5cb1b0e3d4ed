// Ellipses, arcs, chords, pies and rounded rectangles on the raster device.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "platform/gdi/raster.h"
#include "tests/platform/gdi/pixel_test.h"

namespace gdi {
namespace {

using test::InkBounds;
using test::InkCount;
using test::IsWhite;
using test::SameBytes;
using test::WhiteImage;

// A 200 x 100 ellipse in (10, 10, 210, 110); its centre is (110, 60).
constexpr Rect kBox{10, 10, 210, 110};
constexpr int kCx = 110, kCy = 60;

struct Paper {
  Paper() : image(WhiteImage(220, 120)), device(image), canvas(device) {
    canvas.pen.width = 0;
    canvas.brush = {0, bsSolid};
  }
  // Any ink within two pixels of (x, y).
  bool InkNear(int x, int y) const {
    for (int dy = -2; dy <= 2; ++dy)
      for (int dx = -2; dx <= 2; ++dx)
        if (!IsWhite(image, x + dx, y + dy)) return true;
    return false;
  }
  // The point of the ellipse at parameter t (degrees, counter-clockwise on screen).
  static QPoint OnEllipse(double t) {
    const double r = t * std::numbers::pi / 180;
    return QPoint(int(std::lround(kCx + 99.5 * std::cos(r))),
                  int(std::lround(kCy - 49.5 * std::sin(r))));
  }
  bool InkAt(double t) const {
    const QPoint p = OnEllipse(t);
    return InkNear(p.x(), p.y());
  }
  // Ink in each quarter of the box, leaving out a band of 3 pixels around the axes.
  std::array<int, 4> Quarters() const {
    std::array<int, 4> n{};  // upper right, upper left, lower left, lower right
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) {
        if (IsWhite(image, x, y) || std::abs(x - kCx) <= 3 || std::abs(y - kCy) <= 3) continue;
        const bool right = x > kCx, up = y < kCy;
        ++n[up ? (right ? 0 : 1) : (right ? 3 : 2)];
      }
    return n;
  }
  QImage image;
  RasterDevice device;
  Canvas canvas;
};

TEST(Ellipse, OutlineFillsItsBoxAndAPenlessFillIsOnePixelSmaller) {
  Paper p;
  p.canvas.brush.style = bsClear;
  p.canvas.Ellipse(kBox.left, kBox.top, kBox.right, kBox.bottom);
  EXPECT_EQ(InkBounds(p.image), kBox);
  EXPECT_TRUE(IsWhite(p.image, kCx, kCy));

  Paper q;
  q.canvas.pen.style = psClear;
  q.canvas.Ellipse(kBox.left, kBox.top, kBox.right, kBox.bottom);
  EXPECT_EQ(InkBounds(q.image), (Rect{10, 10, 209, 109}));
  EXPECT_FALSE(IsWhite(q.image, kCx, kCy));
}

TEST(Arc, RunsCounterClockwiseFromTheStartRayToTheEndRay) {
  // From the ray to the right to the ray upwards: the upper right quarter only.
  Paper p;
  p.canvas.Arc(10, 10, 210, 110, 300, kCy, kCx, -50);
  const auto q = p.Quarters();
  EXPECT_GT(q[0], 100);
  EXPECT_EQ(q[1] + q[2] + q[3], 0);
  EXPECT_TRUE(p.InkNear(209, kCy));  // the start on the right
  EXPECT_TRUE(p.InkNear(kCx, 10));   // the end at the top

  // The other way round: three quarters.
  Paper r;
  r.canvas.Arc(10, 10, 210, 110, kCx, -50, 300, kCy);
  const auto q2 = r.Quarters();
  EXPECT_EQ(q2[0], 0);
  EXPECT_GT(q2[1], 100);
  EXPECT_GT(q2[2], 100);
  EXPECT_GT(q2[3], 100);
}

TEST(Arc, EndsWhereTheRayMeetsTheEllipseNotAtTheParameterAngle) {
  // The ray at 45 degrees meets the 200 x 100 ellipse at parameter 63.4 degrees.
  Paper p;
  p.canvas.Arc(10, 10, 210, 110, 300, kCy, kCx + 100, kCy - 100);
  EXPECT_TRUE(p.InkAt(10));
  EXPECT_TRUE(p.InkAt(45));
  EXPECT_TRUE(p.InkAt(58));
  EXPECT_FALSE(p.InkAt(72));
  EXPECT_FALSE(p.InkAt(100));
  EXPECT_FALSE(p.InkAt(-10));
  // From the ray at 135 degrees to the one at 225: the left end, between parameters 116.6
  // and 243.4.
  Paper q;
  q.canvas.Arc(10, 10, 210, 110, kCx - 100, kCy - 100, kCx - 100, kCy + 100);
  EXPECT_FALSE(q.InkAt(105));
  EXPECT_TRUE(q.InkAt(125));
  EXPECT_TRUE(q.InkAt(180));
  EXPECT_TRUE(q.InkAt(235));
  EXPECT_FALSE(q.InkAt(255));
}

TEST(Arc, TheSameRayTwiceIsTheWholeEllipse) {
  Paper arc, ellipse;
  arc.canvas.Arc(10, 10, 210, 110, 300, kCy, 300, kCy);
  ellipse.canvas.brush.style = bsClear;
  ellipse.canvas.Ellipse(10, 10, 210, 110);
  EXPECT_EQ(InkBounds(arc.image), kBox);
  const auto q = arc.Quarters();
  for (int n : q) EXPECT_GT(n, 100);
  EXPECT_NEAR(InkCount(arc.image), InkCount(ellipse.image), 8);
}

TEST(Chord, FillsBetweenTheArcAndItsChord) {
  Paper p;
  p.canvas.Chord(10, 10, 210, 110, 300, kCy, kCx, -50);
  EXPECT_FALSE(IsWhite(p.image, 180, 25));  // between the arc and the chord
  EXPECT_TRUE(IsWhite(p.image, 150, 45));   // on the centre's side of the chord
  EXPECT_TRUE(IsWhite(p.image, kCx, kCy));
  EXPECT_TRUE(IsWhite(p.image, 60, 60));
}

TEST(Pie, FillsTheSectorToTheCentre) {
  Paper p;
  p.canvas.Pie(10, 10, 210, 110, 300, kCy, kCx, -50);
  EXPECT_FALSE(IsWhite(p.image, 180, 25));
  EXPECT_FALSE(IsWhite(p.image, 150, 45));
  EXPECT_FALSE(IsWhite(p.image, kCx + 5, kCy - 5));
  EXPECT_TRUE(IsWhite(p.image, kCx - 5, kCy + 5));
  EXPECT_TRUE(IsWhite(p.image, 60, 60));
  // Both radii are drawn with the pen.
  Paper q;
  q.canvas.brush.style = bsClear;
  q.canvas.Pie(10, 10, 210, 110, 300, kCy, kCx, -50);
  EXPECT_TRUE(q.InkNear(160, kCy));
  EXPECT_TRUE(q.InkNear(kCx, 35));
  EXPECT_TRUE(IsWhite(q.image, 150, 45));
}

TEST(Curves, DrawingTwiceInNotXorRestoresTheImage) {
  Paper p;
  p.canvas.brush = {RGB(0, 128, 0), bsSolid};
  p.canvas.FillRect({0, 0, 110, 120});
  const QImage before = p.image.copy();
  p.canvas.pen.mode = pmNotXor;
  p.canvas.pen.style = psDot;
  p.canvas.brush.style = bsClear;
  const auto draw = [&] {
    p.canvas.Ellipse(10, 10, 210, 110);
    p.canvas.Arc(20, 20, 200, 100, 300, kCy, kCx + 100, kCy - 100);
    p.canvas.RoundRect(5, 5, 215, 115, 40, 30);
    p.canvas.pen.width = 3;
    p.canvas.brush.style = bsSolid;
    p.canvas.Chord(30, 30, 190, 90, 0, 0, 0, 119);
    p.canvas.Pie(30, 30, 190, 90, 219, 0, 219, 119);
    p.canvas.pen.width = 0;
    p.canvas.brush.style = bsClear;
  };
  draw();
  EXPECT_FALSE(SameBytes(before, p.image));
  draw();
  EXPECT_TRUE(SameBytes(before, p.image));
}

TEST(RoundRect, TheCornerEllipseHasTheGivenWidthAndHeight) {
  // A corner ellipse 40 wide and 20 high: the straight edges begin 20 and 10 pixels in.
  Paper p;
  p.canvas.brush.style = bsClear;
  p.canvas.RoundRect(10, 10, 110, 70, 40, 20);
  EXPECT_EQ(InkBounds(p.image), (Rect{10, 10, 110, 70}));
  EXPECT_TRUE(IsWhite(p.image, 10, 10));
  EXPECT_TRUE(IsWhite(p.image, 109, 69));
  EXPECT_TRUE(IsWhite(p.image, 14, 11));
  EXPECT_FALSE(IsWhite(p.image, 31, 10));  // top edge, past the corner
  EXPECT_TRUE(IsWhite(p.image, 20, 10));   // still in the corner's curve
  EXPECT_FALSE(IsWhite(p.image, 10, 21));  // left edge, past the corner
  EXPECT_TRUE(IsWhite(p.image, 10, 14));
  EXPECT_FALSE(IsWhite(p.image, 109, 40));
  EXPECT_FALSE(IsWhite(p.image, 60, 69));

  // No corner ellipse: a rectangle.
  Paper r, s;
  r.canvas.brush.style = bsClear;
  s.canvas.brush.style = bsClear;
  r.canvas.RoundRect(10, 10, 110, 70, 0, 0);
  s.canvas.Rectangle(10, 10, 110, 70);
  EXPECT_FALSE(IsWhite(r.image, 10, 10));
  EXPECT_EQ(InkBounds(r.image), InkBounds(s.image));
  EXPECT_EQ(InkCount(r.image), InkCount(s.image));
}

TEST(RoundRect, ThePenlessFillIsOnePixelSmaller) {
  Paper p;
  p.canvas.pen.style = psClear;
  p.canvas.RoundRect(10, 10, 110, 70, 20, 20);
  EXPECT_EQ(InkBounds(p.image), (Rect{10, 10, 109, 69}));
}

}  // namespace
}  // namespace gdi
