// The raster device's quick paths against its general paths: the same random figures, in every
// pen mode, brush, background mode, clip and text alignment, give the same pixels and text extents.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

#include "platform/gdi/raster.h"
#include "platform/gdi/region.h"
#include "tests/platform/gdi/pixel_test.h"

namespace gdi {
namespace {

// Figures start up to 40 pixels left of or above this area and may run past its far edges, so
// cutting at the image border is exercised too.
constexpr int kW = 320, kH = 240;

// Draws figure i of a random sequence (seeded by the caller) on the canvas; a text's extent is
// returned.
Size DrawRandomFigure(Canvas& c, std::mt19937& rng, int i, int only = -1) {
  // Both ends are included. The bounds are put in order first because the distribution requires a
  // <= b, and callers pass pairs such as 0 and a negative width.
  auto in = [&](int a, int b) {
    return std::uniform_int_distribution<int>(std::min(a, b), std::max(a, b))(rng);
  };
  // Negative widths and heights give corners in reverse order.
  const int x = in(-40, kW), y = in(-40, kH), w = in(-20, 140), h = in(-20, 100);
  const Color colour =
      RGB(std::uint8_t(in(0, 255)), std::uint8_t(in(0, 255)), std::uint8_t(in(0, 255)));
  // One pen in four is 2 to 9 wide; the others are 0 to 2, around the step from thin to wide pens.
  // One in five takes a random mode, the rest copy.
  const int width = in(0, 3) == 0 ? in(2, 9) : in(0, 2);
  c.pen = Pen{colour, width, PenStyle(in(0, 5)), in(0, 4) == 0 ? PenMode(in(0, 15)) : pmCopy};
  c.brush = Brush{RGB(std::uint8_t(in(0, 255)), 200, std::uint8_t(i)), BrushStyle(in(0, 7))};
  c.SetBkMode(in(0, 1) ? OPAQUE : TRANSPARENT);
  c.SetPolyFillMode(in(0, 1) ? WINDING : ALTERNATE);
  // One figure in ten sets a new clip around the image's middle, and a quarter of the others
  // remove it. Otherwise the clip of earlier figures stays, so state carries over from figure to
  // figure.
  if (in(0, 9) == 0) {
    const Region clip =
        Region::FromRect(in(0, kW / 2), in(0, kH / 2), in(kW / 2, kW), in(kH / 2, kH));
    c.SelectClipRegion(&clip);
  } else if (in(0, 3) == 0) {
    c.SelectClipRegion(nullptr);
  }
  // The kind is drawn even when the caller fixes it. Kinds 8 and 9 both fall to the default, so
  // text comes up twice as often as any other figure.
  switch (const int kind = in(0, 9); only < 0 ? kind : only) {
    case 0:
      c.MoveTo(x, y);
      c.LineTo(x + w, y + h);
      break;
    case 1: {
      const Point pts[] = {{x, y}, {x + w, y}, {x + w / 2, y + h}, {x - w / 3, y + h / 2}};
      c.Polyline(pts);
      break;
    }
    case 2: {
      const Point pts[] = {{x, y}, {x + w, y + h / 3}, {x + w / 2, y + h}, {x + w, y}};
      c.Polygon(pts);
      break;
    }
    case 3:
      c.Rectangle(x, y, x + w, y + h);
      break;
    case 4:
      c.FillRect({x, y, x + w, y + h});
      break;
    case 5:
      c.Ellipse(x, y, x + w, y + h);
      break;
    case 6:
      c.Arc(x, y, x + w, y + h, x + in(0, w), y, x, y + in(0, h));
      break;
    case 7: {
      // Half the corners are zero, and the range reaches below zero to cover degenerate sizes.
      const int corner = in(0, 1) == 0 ? 0 : in(-10, 60);
      c.RoundRect(x, y, x + w, y + h, corner, in(0, 1) ? corner : in(0, 60));
      break;
    }
    default: {
      c.font.name = in(0, 1) ? "Liberation Sans" : "Liberation Serif";
      c.font.height = in(0, 1) ? -in(6, 30) : in(6, 30);
      c.font.bold = in(0, 1);
      c.font.italic = in(0, 3) == 0;
      c.font.escapement = in(0, 5) == 0 ? in(0, 3600) : 0;
      c.font.color = colour;
      c.SetTextAlign(std::uint32_t(in(0, 1)   ? TA_LEFT
                                   : in(0, 1) ? TA_RIGHT
                                              : TA_CENTER) |
                     (in(0, 1)   ? TA_TOP
                      : in(0, 1) ? TA_BASELINE
                                 : TA_BOTTOM));
      // The literal is split because the F would otherwise be read as one more digit of the hex
      // escape.
      const std::string text = "R" + std::to_string(i) +
                               " 4k7 \xB5"
                               "F";
      if (in(0, 5) == 0)
        c.TextRect({x, y, x + w, y + h}, x, y, text);
      else
        c.TextOut(x, y, text);
      // A random tail is measured, from the whole text down to an empty string.
      return c.TextExtent(text.substr(std::size_t(in(0, int(text.size())))));
    }
  }
  return {};
}

// Every figure in turn, or only one kind (see DrawRandomFigure).
void ExpectSamePixels(int only) {
  for (std::uint32_t seed = 1; seed <= 8; ++seed) {
    QImage quick = test::WhiteImage(kW, kH), general = test::WhiteImage(kW, kH);
    RasterDevice quickDevice(quick), generalDevice(general);
    generalDevice.SetQuickPaths(false);
    Canvas a(quickDevice), b(generalDevice);
    // Each canvas has its own generator with the same seed. DrawRandomFigure takes its numbers
    // without looking at the device, so the two sequences stay in step and figure i is the same on
    // both.
    std::mt19937 ra(seed), rb(seed);
    for (int i = 0; i < 300; ++i) {
      const Size quickExtent = DrawRandomFigure(a, ra, i, only);
      EXPECT_EQ(quickExtent, DrawRandomFigure(b, rb, i, only))
          << "seed " << seed << ", figure " << i;
    }
    quickDevice.Flush();
    generalDevice.Flush();
    // Counting first gives one failure per seed instead of one per pixel.
    int differing = 0;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) differing += quick.pixel(x, y) != general.pixel(x, y);
    EXPECT_EQ(differing, 0) << "seed " << seed;
  }
}

TEST(RasterQuickPaths, DrawWhatTheGeneralPathsDraw) {
  ExpectSamePixels(-1);
}

TEST(RasterQuickPaths, RoundedRectanglesDrawWhatTheGeneralPathsDraw) {
  // Kind 7 is the rounded rectangle. It is one figure in ten of the mixed run; here it is each of
  // the 300 figures per seed.
  ExpectSamePixels(7);
}

}  // namespace
}  // namespace gdi
