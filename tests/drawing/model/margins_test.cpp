// The margins every kind adds around itself: the pen's share of a region's tolerance (half the
// pen, rounded half to even) and the device rectangles the editor invalidates (the wide
// tolerance, the whole pen, and one more unit for lines).
#include <gtest/gtest.h>

#include "drawing/model/ellipse.h"
#include "drawing/model/junction.h"
#include "drawing/model/line.h"
#include "drawing/model/polyline.h"
#include "drawing/model/rectangle.h"
#include "tests/drawing/model/test_canvas.h"

namespace tarvo {
namespace {

using test::Recorder;

// At zoom 1 the narrow tolerance is 3 and the wide one 21 drawing units (= pixels).
TEST(Margins, ThePensShareOfARegionIsHalfThePenRoundedToEven) {
  struct Case {
    std::int32_t pen;
    int reach;  // 3 + round(pen / 2): the band holds rows 100 - reach to 100 + reach - 1
  } cases[] = {{0, 3}, {1, 3}, {2, 4}, {3, 5}, {5, 5}, {6, 6}, {7, 7}, {9, 7}};
  Recorder r(1.0);
  for (const Case& c : cases) {
    TLinie line;
    line.P1 = {100, 100};
    line.P2 = {200, 100};
    line.PenWidth = c.pen;
    TPolyline chain;
    chain.AddPoint({100, 100});
    chain.AddPoint({200, 100});
    chain.PenWidth = c.pen;
    for (TElement* e : {static_cast<TElement*>(&line), static_cast<TElement*>(&chain)}) {
      const gdi::Region region = e->GetRegion(r.canvas);
      EXPECT_TRUE(region.Contains(150, 100 - c.reach)) << "pen " << c.pen;
      EXPECT_FALSE(region.Contains(150, 100 - c.reach - 1)) << "pen " << c.pen;
      EXPECT_TRUE(region.Contains(150, 100 + c.reach - 1)) << "pen " << c.pen;
      EXPECT_FALSE(region.Contains(150, 100 + c.reach)) << "pen " << c.pen;
    }
  }
  // The junction dot's ellipse: radius 6 grown by 3 + round(5 / 2) = 5.
  TLPunkt dot;
  dot.Centre = {100, 100};
  dot.PenWidth = 5;
  const gdi::Region region = dot.GetRegion(r.canvas);
  EXPECT_TRUE(region.Contains(89, 100));
  EXPECT_FALSE(region.Contains(88, 100));
  EXPECT_TRUE(region.Contains(100, 110));
  EXPECT_FALSE(region.Contains(100, 111));
}

TEST(Margins, DeviceRectanglesHoldTheWideToleranceAndTheWholePen) {
  Recorder r(1.0, {5, -3});
  TLinie line;
  line.P1 = {10, 20};
  line.P2 = {50, 60};
  TPolyline polyline;
  polyline.AddPoint({50, 20});
  polyline.AddPoint({10, 60});
  TPolygon polygon;
  polygon.AddPoint({10, 20});
  polygon.AddPoint({50, 60});
  polygon.AddPoint({30, 40});
  TRechteck rectangle;
  rectangle.Rect = {10, 20, 50, 60};
  TKreis ellipse;
  ellipse.Rect = {10, 20, 50, 60};
  TLPunkt dot;
  dot.Centre = {30, 40};
  struct Case {
    TElement* e;
    int margin;  // around (10, 20) to (50, 60), pen 3
  } cases[] = {
      {&line, 21 + 3 + 1}, {&polyline, 24}, {&polygon, 24}, {&rectangle, 24}, {&ellipse, 24}};
  for (const Case& c : cases) {
    c.e->PenWidth = 3;
    EXPECT_EQ(c.e->GetDeviceRect(r.canvas), (gdi::Rect{5 + 10 - c.margin, -3 + 20 - c.margin,
                                                       5 + 50 + c.margin, -3 + 60 + c.margin}))
        << "kind " << int(c.e->Kind);
  }
  dot.PenWidth = 3;  // the dot's bounds are (24, 34) to (36, 46)
  EXPECT_EQ(dot.GetDeviceRect(r.canvas),
            (gdi::Rect{5 + 24 - 24, -3 + 34 - 24, 5 + 36 + 24, -3 + 46 + 24}));
}

}  // namespace
}  // namespace tarvo
