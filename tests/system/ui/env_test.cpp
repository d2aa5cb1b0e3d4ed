// The coordinate mapping: rounding half away from zero, exclusive edges, scale and offset.
#include <gtest/gtest.h>

#include "system/ui/winwindow.h"
#include "ui_fixture.h"

TEST(WinEnv, RoundsHalfAwayFromZero) {
  struct Case {
    std::int64_t x, n, d;
    LONG want;
  } cases[] = {
      {-7, 72, 1008, -1}, {6, 72, 1008, 0}, {7, 72, 1008, 1},
      {-6, 72, 1008, 0},  {5, 1, 2, 3},     {-5, 1, 2, -3},
      {3, 4, 0, 0},       {1, 1, -2, -1},   {std::int64_t(1) << 40, 1, 1, 0x7FFFFFFF},
  };
  for (const Case& c : cases)
    EXPECT_EQ(WinScaleRound(c.x, c.n, c.d), c.want) << c.x << "*" << c.n << "/" << c.d;
}

TEST(WinEnv, ExclusiveEdgesAtOnePointPerPixel) {
  WinEnv e;
  e.ComputePicture();  // 72 / 1008: one pixel per point
  // A rectangle one point wide is one pixel wide.
  EXPECT_EQ(e.ToDeviceH(0), 0);
  EXPECT_EQ(e.ToDeviceRight(14), 1);
  EXPECT_EQ(e.ToDeviceRight(28), 2);
  // And back.
  EXPECT_EQ(e.ToLogicalRight(1), 14);
  EXPECT_EQ(e.ToLogicalH(2), 28);
  e.hOrigin = 140;
  e.ComputeDeviceOrigins();
  EXPECT_EQ(e.hDeviceOrigin, 10);
  EXPECT_EQ(e.ToDeviceH(140), 0);
  EXPECT_EQ(e.ToLogicalH(0), 140);
}

TEST(WinEnv, ScreenRecordFollowsZoomAndRefusesNonPositiveScales) {
  WinWindow w(nullptr, nullptr, eWinLayer2, eWinStyleHint0, eWinNavigateOff, nullptr);
  const LONG dpi = w.WinResolutionHeightGet();
  w.WinScaleSet(2, 1);
  WinEnv& e = w.WinEnvCurrent();
  EXPECT_EQ(e.hNum, dpi * 2);
  EXPECT_EQ(e.hDen, 1008);
  EXPECT_EQ(e.penNum, 2);
  w.WinScaleSet(0, 1);
  w.WinScaleSet(1, -3);
  SHORT n, d;
  w.WinScaleGet(&n, &d);
  EXPECT_EQ(n, 2);
  EXPECT_EQ(d, 1);
  w.WinOffsetSet(1008, 2016);
  LONG h, v;
  w.WinOffsetGet(&h, &v);
  EXPECT_EQ(h, 1008);
  EXPECT_EQ(v, 2016);
  EXPECT_EQ(e.hDeviceOrigin, 2 * dpi);
}

TEST(WinEnv, PixelAdjustWritesOnlyTheMovedCoordinates) {
  WinWindow w(nullptr, nullptr, eWinLayer2, eWinStyleHint0, eWinNavigateOff, nullptr);
  LPNT p{5, 5};  // not on a pixel
  w.WinPixelAdjustPnt(false, &p, 1, 0);
  EXPECT_EQ(p.h, 14);  // one point further, back in logical units
  EXPECT_EQ(p.v, 5);   // untouched
  LRCT r{3, 3, 30, 30};
  w.WinPixelAdjustRect(false, &r, 0, 0, 1, 0);
  EXPECT_EQ(r.right, 42);
  EXPECT_EQ(r.left, 3);
  EXPECT_EQ(r.bottom, 30);
  // Snapped to whole pixels: snapping again changes nothing.
  const LONG snapped = w.WinSnapWidth(20);
  EXPECT_EQ(w.WinSnapWidth(snapped), snapped);
  EXPECT_NE(snapped, 20);
}
