// Tools and colours as a device gets them, and the shared pen and brush cache.
#include <gtest/gtest.h>

#include "system/ui/gdicache.h"

TEST(WinColor, IndexesAndSymbolicColours) {
  EXPECT_EQ(WinColorRGB(1), gdi::RGB(255, 0, 0));
  EXPECT_EQ(WinColorRGB(6), gdi::RGB(255, 255, 0));
  EXPECT_EQ(WinColorRGB(8), gdi::RGB(60, 60, 60));
  EXPECT_EQ(WinColorRGB(13), gdi::RGB(150, 150, 255));
  EXPECT_EQ(WinColorRGB(11), gdi::RGB(255, 255, 255));
  // No index is refused: 14, -1 and 1000 give black just as 0 and 7 do.
  for (LONG black : {7, 0, 14, -1, 1000}) EXPECT_EQ(WinColorRGB(black), 0u) << black;
  // The symbolic colours resolve to black on white. The system tool below holds the symbols
  // themselves, not RGB values, so they are resolved when the tool is applied.
  EXPECT_EQ(WinColorRGB(kWinColorForeground), 0u);
  EXPECT_EQ(WinColorRGB(kWinColorBackground), gdi::RGB(255, 255, 255));
  WinTool t;
  WinToolSystemGet(&t);
  EXPECT_EQ(t.pattern, 0);
  EXPECT_EQ(t.fillKind, 1);
  EXPECT_EQ(t.penColor, kWinColorForeground);
  EXPECT_EQ(t.fillColor, kWinColorBackground);
  EXPECT_EQ(t.rasterMode, 1);
}

TEST(WinTool, ApplyTable) {
  WinEnv env;  // pen fraction 1/1
  struct Case {
    const char* what;
    WinTool tool;
    // On a monochrome device the red pen turns black and the yellow fill turns white, while a
    // black fill stays black.
    bool mono;
    gdi::PenStyle pen;
    gdi::Color penColor;
    std::int32_t width;
    gdi::BrushStyle brush;
    gdi::Color brushColor;
  };
  const gdi::Color red = gdi::RGB(255, 0, 0), yellow = gdi::RGB(255, 255, 0),
                   white = gdi::RGB(255, 255, 255), blue = gdi::RGB(0, 0, 255);
  // Tools are written by position: pattern first, pen width second, pen colour fifth, fill colour
  // sixth and raster mode last. The 1/1 pen fraction leaves widths as given, so 2 stays 2.
  Case cases[] = {
      {"pen colour", {0, 2, 1, 1, 1, 6, 1}, false, gdi::psSolid, red, 2, gdi::bsSolid, yellow},
      {"pattern 1 takes the fill colour",
       {1, 1, 1, 1, 1, 3, 1},
       false,
       gdi::psSolid,
       blue,
       1,
       gdi::bsSolid,
       blue},
      {"no pen", {2, 1, 1, 2, 1, 3, 1}, false, gdi::psClear, 0, 1, gdi::bsClear, 0},
      {"width 0 is no pen", {0, 0, 1, 0, 1, 3, 1}, false, gdi::psClear, 0, 1, gdi::bsSolid, red},
      {"dotted", {3, 1, 1, 5, 3, 3, 1}, false, gdi::psDot, blue, 1, gdi::bsHorizontal, blue},
      {"dashed", {7, 1, 1, 10, 3, 3, 1}, false, gdi::psDash, blue, 1, gdi::bsDiagCross, blue},
      {"monochrome", {0, 1, 1, 1, 1, 6, 1}, true, gdi::psSolid, 0, 1, gdi::bsSolid, white},
      {"monochrome keeps a black fill",
       {0, 1, 1, 1, 1, 7, 1},
       true,
       gdi::psSolid,
       0,
       1,
       gdi::bsSolid,
       0},
      {"symbolic",
       {0, 1, 1, 1, kWinColorBackground, kWinColorForeground, 1},
       false,
       gdi::psSolid,
       white,
       1,
       gdi::bsSolid,
       0},
  };
  for (const Case& c : cases) {
    const WinDeviceTool d = WinToolApply(c.tool, env, c.mono, false, 0);
    EXPECT_EQ(d.pen.style, c.pen) << c.what;
    // A clear pen draws nothing, so the colour and width in its row are only fillers and are not
    // compared. The clear brush below is handled alike.
    if (c.pen != gdi::psClear) {
      EXPECT_EQ(d.pen.color, c.penColor) << c.what;
      EXPECT_EQ(d.pen.width, c.width) << c.what;
    }
    EXPECT_EQ(d.brush.style, c.brush) << c.what;
    if (c.brush != gdi::bsClear) {
      EXPECT_EQ(d.brush.color, c.brushColor) << c.what;
    }
    EXPECT_EQ(d.pen.mode, gdi::pmCopy) << c.what;
  }
  // Raster mode 2 reaches the pen as pmNotMerge; the rows above all use mode 1, which gives
  // pmCopy.
  WinTool invert{1, 0, 1, 0, 7, 7, 2};
  EXPECT_EQ(WinToolApply(invert, env, false, false, 0).pen.mode, gdi::pmNotMerge);
}

// The pen width is multiplied by penNum / penDen and held at one pixel or more: 1 * 1 / 10 still
// gives 1, and 2 * 3 / 1 gives 6.
TEST(WinTool, WidthsScaleAndNeverVanish) {
  WinEnv env;
  env.penNum = 1;
  env.penDen = 10;
  WinTool t{0, 1, 1, 1, 1, 1, 1};
  EXPECT_EQ(WinToolApply(t, env, false, false, 0).pen.width, 1);  // 0.1 stays one pixel
  env.penNum = 3;
  env.penDen = 1;
  t.penWidth = 2;
  EXPECT_EQ(WinToolApply(t, env, false, false, 0).pen.width, 6);
  // Printed lines at 300 pixels per inch: points become printer pixels first.
  env.penNum = env.penDen = 1;
  // These options are shared by the whole program, so the test must put them back to None at its
  // end or later tests would print thicker lines.
  WinDrawOptionsGet().printerLines = WinPrinterLines::OverOnePixel;
  t.penWidth = 1;
  EXPECT_EQ(WinToolApply(t, env, false, true, 300).pen.width, 1);  // below the threshold
  t.penWidth = 2;
  EXPECT_EQ(WinToolApply(t, env, false, true, 300).pen.width, 8);   // 2 * 300 / 72 = 8.33
  EXPECT_EQ(WinToolApply(t, env, false, false, 300).pen.width, 2);  // only while printing
  WinDrawOptionsGet().printerLines = WinPrinterLines::All;
  t.penWidth = 1;
  // With All the one-point line is converted too: 1 * 300 / 72 = 4.17, so 4 pixels, where
  // OverOnePixel left it at 1.
  EXPECT_EQ(WinToolApply(t, env, false, true, 300).pen.width, 4);
  WinDrawOptionsGet().printerLines = WinPrinterLines::None;
}

TEST(WinGdiCache, TwentyFillTheTableTheNextDoublesItAndKeepsEveryPen) {
  WinGdiCache& cache = WinGdiCache::Instance();
  // The cache is a single shared instance, so pens left by earlier tests must go before the counts
  // below can hold.
  cache.Flush();
  for (LONG i = 0; i < 20; ++i) cache.Get(true, 0, 1, i + 2);
  EXPECT_EQ(cache.Capacity(), 20u);
  EXPECT_EQ(cache.Used(), 20u);
  // A 21st distinct pen finds all 20 slots taken, which doubles the table to 40.
  cache.Get(true, 0, 1, 100);
  EXPECT_EQ(cache.Capacity(), 40u);
  EXPECT_EQ(cache.Used(), 21u);
  for (LONG i = 0; i < 20; ++i) {
    const WinGdiObject& o = cache.Get(true, 0, 1, i + 2);
    EXPECT_EQ(o.pen.width, i + 2);
  }
  EXPECT_EQ(cache.Used(), 21u);  // found again, not made again
  // A brush and a pen with the same numbers are two objects.
  EXPECT_FALSE(cache.Get(false, 0, 1, 2).isPen);
  EXPECT_EQ(cache.Used(), 22u);
  // The 0x8001 adds only 256 to the sum, so its top bit leaves no trace in the hash.
  EXPECT_EQ(WinGdiCache::Hash(true, 3, 2, 0x8001), (0x555555u + 2 + 3 * 65536u + 256u));
  // Flushing gives up the table as well as the objects, so the capacity falls to 0 and not back to
  // 20.
  cache.Flush();
  EXPECT_EQ(cache.Capacity(), 0u);
}
