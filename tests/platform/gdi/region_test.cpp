#include "platform/gdi/region.h"

#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <vector>

namespace gdi {
namespace {

constexpr std::array<Point, 5> kStar = {Point{50, 10}, Point{74, 82}, Point{12, 38}, Point{88, 38},
                                        Point{26, 82}};

TEST(Region, RectanglesExcludeRightAndBottomInAnyCornerOrder) {
  for (const Region& r : {Region::FromRect(2, 3, 12, 9), Region::FromRect(12, 9, 2, 3)}) {
    EXPECT_TRUE(r.Contains(2, 3));
    EXPECT_TRUE(r.Contains(11, 8));
    EXPECT_FALSE(r.Contains(12, 8));
    EXPECT_FALSE(r.Contains(11, 9));
    EXPECT_EQ(r.Bounds(), (Rect{2, 3, 12, 9}));
  }
  EXPECT_TRUE(Region::FromRect(5, 5, 5, 9).IsEmpty());
  // Corners at the ends of the coordinate range, as a huge tolerance or pen makes them.
  constexpr int kMax = std::numeric_limits<std::int32_t>::max();
  constexpr int kMin = std::numeric_limits<std::int32_t>::min();
  EXPECT_TRUE(Region::FromRect(kMin, kMin, kMax, kMax).Contains(5, 5));
  EXPECT_TRUE(Region::FromRect(kMin, kMin, kMin, kMax).IsEmpty());
  EXPECT_TRUE(Region().IsEmpty());
  EXPECT_EQ(Region().Bounds(), (Rect{}));
}

TEST(Region, PolygonWindingAndAlternate) {
  const Region alt = Region::FromPolygon(kStar, ALTERNATE);
  const Region wind = Region::FromPolygon(kStar, WINDING);
  struct Case {
    int x, y;
    bool alternate, winding;
  };
  const Case cases[] = {
      {50, 50, false, true},   // the centre, covered twice
      {50, 20, true, true},    // a tip
      {20, 40, true, true},    // another tip
      {50, 85, false, false},  // outside
      {5, 5, false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(alt.Contains(c.x, c.y), c.alternate) << c.x << "," << c.y;
    EXPECT_EQ(wind.Contains(c.x, c.y), c.winding) << c.x << "," << c.y;
  }
  // The polygon's right and bottom edges stay out, as a rectangle's.
  const Point square[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  const Region sq = Region::FromPolygon(square, WINDING);
  EXPECT_EQ(sq.Bounds(), (Rect{0, 0, 10, 10}));
  EXPECT_TRUE(sq.Contains(9, 9));
  EXPECT_FALSE(sq.Contains(10, 5));
  const Point line[] = {{0, 0}, {10, 10}};
  EXPECT_TRUE(Region::FromPolygon(line, WINDING).IsEmpty());
}

// A slanted band such as a long line's hit region at a high zoom: every row is kept, and points
// at the ends of the coordinate range finish with the part near the device.
TEST(Region, LongSlantedPolygonsKeepEveryRow) {
  constexpr int kFar = 120'000;
  const Point band[] = {{-4, 4}, {4, -4}, {kFar + 4, kFar - 4}, {kFar - 4, kFar + 4}};
  const Region r = Region::FromPolygon(band, WINDING);
  EXPECT_TRUE(r.Contains(kFar / 2, kFar / 2));
  EXPECT_FALSE(r.Contains(kFar / 2 + 8, kFar / 2));
  EXPECT_TRUE(r.Contains(kFar - 1, kFar - 1));
  EXPECT_EQ(r.Bounds(), (Rect{-4, -3, kFar + 4, kFar + 4}));

  constexpr int kMax = std::numeric_limits<std::int32_t>::max();
  constexpr int kMin = std::numeric_limits<std::int32_t>::min();
  const Point huge[] = {{kMin, kMin + 10}, {kMin + 10, kMin}, {kMax, kMax - 10}, {kMax - 10, kMax}};
  const Region h = Region::FromPolygon(huge, ALTERNATE);
  EXPECT_TRUE(h.Contains(0, 0));
  EXPECT_TRUE(h.Contains(1000, 1000));
  EXPECT_FALSE(h.Contains(1000, 0));
}

TEST(Region, Combinations) {
  const Region a = Region::FromRect(0, 0, 10, 10);
  const Region b = Region::FromRect(5, 5, 15, 15);
  struct Case {
    RegionOp op;
    bool at00, at77, at1212;
    Rect bounds;
  };
  const Case cases[] = {
      {RGN_OR, true, true, true, {0, 0, 15, 15}},     {RGN_XOR, true, false, true, {0, 0, 15, 15}},
      {RGN_DIFF, true, false, false, {0, 0, 10, 10}}, {RGN_AND, false, true, false, {5, 5, 10, 10}},
      {RGN_COPY, false, true, true, {5, 5, 15, 15}},
  };
  for (const Case& c : cases) {
    Region r = a;
    r.Combine(b, c.op);
    EXPECT_EQ(r.Contains(0, 0), c.at00) << c.op;
    EXPECT_EQ(r.Contains(7, 7), c.at77) << c.op;
    EXPECT_EQ(r.Contains(12, 12), c.at1212) << c.op;
    EXPECT_EQ(r.Bounds(), c.bounds) << c.op;
  }
  Region u = a;
  u.Union(b).Subtract(Region::FromRect(0, 0, 15, 15));
  EXPECT_TRUE(u.IsEmpty());
  // The named forms are the combinations.
  Region x = a;
  x.Xor(a);
  EXPECT_TRUE(x.IsEmpty());
  Region i = a;
  EXPECT_EQ(i.Intersect(b).Bounds(), (Rect{5, 5, 10, 10}));
  // Many parts at once: every one of them counts, an odd one out too.
  std::vector<Region> parts;
  for (int k = 0; k < 7; ++k) parts.push_back(Region::FromRect(10 * k, 0, 10 * k + 2, 2));
  const Region all = Region::UnionOf(parts);
  for (int k = 0; k < 7; ++k) EXPECT_TRUE(all.Contains(10 * k + 1, 1)) << k;
  EXPECT_FALSE(all.Contains(5, 1));
  EXPECT_TRUE(Region::UnionOf({}).IsEmpty());
}

TEST(Region, OffsetMovesEveryPixel) {
  Region r = Region::FromRect(0, 0, 4, 4);
  r.Offset(10, -2);
  EXPECT_EQ(r.Bounds(), (Rect{10, -2, 14, 2}));
  EXPECT_TRUE(r.Contains(10, -2));
  EXPECT_FALSE(r.Contains(0, 0));
}

TEST(Region, EllipseAndRoundedRectangle) {
  const Region e = Region::FromEllipse(0, 0, 200, 100);
  EXPECT_EQ(e.Bounds(), (Rect{0, 0, 200, 100}));
  EXPECT_TRUE(e.Contains(100, 50));
  EXPECT_TRUE(e.Contains(1, 50));
  EXPECT_TRUE(e.Contains(100, 1));
  EXPECT_FALSE(e.Contains(10, 10));  // a corner of the box
  EXPECT_FALSE(e.Contains(190, 90));
  EXPECT_TRUE(Region::FromEllipse(0, 0, 0, 10).IsEmpty());
  constexpr int kMax = std::numeric_limits<std::int32_t>::max();
  constexpr int kMin = std::numeric_limits<std::int32_t>::min();
  EXPECT_TRUE(Region::FromEllipse(kMin, kMin, kMax, kMax).Contains(0, 0));
  EXPECT_FALSE(Region::FromEllipse(kMin, -10, kMax, 10).Contains(0, 20));

  // A 40 by 20 corner ellipse: the corner pixel is out, the middle of each side in.
  const Region rr = Region::FromRoundRect(0, 0, 100, 60, 40, 20);
  EXPECT_EQ(rr.Bounds(), (Rect{0, 0, 100, 60}));
  EXPECT_FALSE(rr.Contains(0, 0));
  EXPECT_FALSE(rr.Contains(99, 59));
  EXPECT_FALSE(rr.Contains(4, 2));
  EXPECT_TRUE(rr.Contains(20, 1));
  EXPECT_TRUE(rr.Contains(0, 30));
  EXPECT_TRUE(rr.Contains(50, 58));
  // A corner of size 0 is a plain rectangle.
  EXPECT_TRUE(Region::FromRoundRect(0, 0, 10, 10, 0, 0).Contains(0, 0));
}

}  // namespace
}  // namespace gdi
