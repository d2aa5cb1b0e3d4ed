/*
 * Checks that doubles turn into 32-bit integers by three rounding rules, and that a colour packs
 * its channels with red lowest.
 */
#include "platform/gdi/types.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace gdi {
namespace {

TEST(Rounding, HalvesGoToEvenOrAwayAsAsked) {
  struct Case {
    double v;
    std::int32_t even, away, trunc;
  };
  const Case cases[] = {{0.5, 0, 1, 0},     {1.5, 2, 2, 1},        {2.5, 2, 3, 2},
                        {-0.5, 0, -1, 0},   {-1.5, -2, -2, -1},    {-2.5, -2, -3, -2},
                        {10.4, 10, 10, 10}, {-10.6, -11, -11, -10}};
  // Ties separate the rules: 2.5 gives 2 to even, 3 away from zero and 2 truncated. -10.6 is no
  // tie, so both roundings give -11.
  for (const auto& c : cases) {
    EXPECT_EQ(RoundEven(c.v), c.even) << c.v;
    EXPECT_EQ(RoundAway(c.v), c.away) << c.v;
    EXPECT_EQ(Truncate(c.v), c.trunc) << c.v;
  }
}

// 1e12 is finite yet beyond 32 bits; C++ leaves such a cast undefined, so the limit must apply
// before the conversion.
TEST(Rounding, NonFiniteAndHugeValuesSaturate) {
  const double inf = std::numeric_limits<double>::infinity();
  EXPECT_EQ(RoundEven(std::nan("")), 0);
  EXPECT_EQ(RoundAway(inf), std::numeric_limits<std::int32_t>::max());
  EXPECT_EQ(Truncate(-inf), std::numeric_limits<std::int32_t>::min());
  EXPECT_EQ(RoundEven(1e12), std::numeric_limits<std::int32_t>::max());
  EXPECT_EQ(RoundEven(-1e12), std::numeric_limits<std::int32_t>::min());
}

TEST(Colors, RedIsTheLowByte) {
  EXPECT_EQ(RGB(255, 0, 0), 0x0000FFu);
  EXPECT_EQ(RGB(0, 0, 255), 0xFF0000u);
  EXPECT_EQ(GetGValue(RGB(1, 2, 3)), 2);
}

}  // namespace
}  // namespace gdi
