/*
 * Checks the free geometry helpers with literal inputs whose results can be worked out by hand:
 * rounding to integer points, putting rectangle edges in order, and turning, mirroring and scaling
 * about a centre.
 */
#include "drawing/model/geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace tarvo {
namespace {

TEST(Geometry, RoundsHalvesToEvenAndSaturates) {
  EXPECT_EQ(FloatPointToPoint({0.5f, 1.5f}), (gdi::Point{0, 2}));
  EXPECT_EQ(FloatPointToPoint({2.5f, -1.5f}), (gdi::Point{2, -2}));
  EXPECT_EQ(FloatPointToPoint({std::numeric_limits<float>::quiet_NaN(), 1e20f}),
            (gdi::Point{0, std::numeric_limits<std::int32_t>::max()}));
  EXPECT_EQ(FloatRectToRect({10.5f, 11.5f, -0.5f, 3.49f}), (gdi::Rect{10, 12, 0, 3}));
  // Rounded half to even, 10.5 and 9.6 both become 10, so these match; below, 11.5 becomes 12 and
  // 10.5 becomes 10, so those differ.
  EXPECT_TRUE(SamePoint({10.5f, 3}, {9.6f, 3.4f}));
  EXPECT_FALSE(SamePoint({11.5f, 3}, {10.5f, 3}));
}

TEST(Geometry, NormalisesEachAxisOnItsOwn) {
  EXPECT_EQ(NormalizeFloatRect({5, 1, 2, 8}), (TFloatRect{2, 1, 5, 8}));
  EXPECT_EQ(NormalizeFloatRect({1, 9, 2, 8}), (TFloatRect{1, 8, 2, 9}));
  EXPECT_EQ(NormalizeRect({5, 9, 2, 8}), (gdi::Rect{2, 8, 5, 9}));
}

TEST(Geometry, TransformsPointsAboutACentre) {
  const TFloatPoint c{100, 50};
  // Clockwise on the screen: right of the centre goes below it.
  EXPECT_EQ(RotatePoint90({110, 50}, c), (TFloatPoint{100, 60}));
  EXPECT_EQ(RotatePoint90({100, 60}, c), (TFloatPoint{90, 50}));
  // Both offsets from the centre, 23.25 and -57.5, are exact in binary, so four quarter turns can
  // be compared without a tolerance.
  TFloatPoint p{123.25f, -7.5f};
  for (int i = 0; i < 4; ++i) p = RotatePoint90(p, c);
  EXPECT_EQ(p, (TFloatPoint{123.25f, -7.5f}));

  EXPECT_EQ(MirrorPointX({110, 70}, c), (TFloatPoint{90, 70}));
  EXPECT_EQ(MirrorPointY({110, 70}, c), (TFloatPoint{110, 30}));
  EXPECT_EQ(ScalePoint({110, 70}, c, 2, 0.5f), (TFloatPoint{120, 60}));
  EXPECT_EQ(ScalePoint({110, 70}, c, 0, 0), c);
}

}  // namespace
}  // namespace tarvo
