#include "drawing/model/dash.h"

#include <gtest/gtest.h>

#include <vector>

#include "test_canvas.h"

namespace tarvo {
namespace {

using test::Recorder;

constexpr gdi::Color kPen = 0x000000;
constexpr gdi::Color kSecond = 0x0000FF;

// A drawn piece along x: from, to, and the colour it was drawn in.
struct Piece {
  std::int32_t from, to;
  gdi::Color color;
  friend bool operator==(const Piece&, const Piece&) = default;
};

std::vector<Piece> PiecesAlongX(const Recorder& r, std::size_t n) {
  std::vector<Piece> out;
  for (const test::Stroke& s : r.Strokes()) {
    if (out.size() == n) break;
    out.push_back({s.from.x, s.to.x, s.color});
  }
  return out;
}

// At zoom 1 a pen width of 1 is one device pixel, so w = 2.
TEST(Dash, PieceTablesForEveryPattern) {
  struct Case {
    std::uint8_t pattern;
    bool twoColour;
    std::vector<Piece> first;
  };
  const gdi::Color P = kPen, S = kSecond;
  const Case cases[] = {
      // Empty gaps: dashes one w shorter, gaps not drawn.
      {1, false, {{0, 2, P}, {6, 8, P}, {12, 14, P}, {18, 20, P}}},
      {2, false, {{0, 10, P}, {14, 24, P}, {28, 38, P}}},
      {3, false, {{0, 2, P}, {6, 16, P}, {20, 22, P}, {26, 36, P}}},
      {4, false, {{0, 2, P}, {6, 8, P}, {12, 22, P}, {26, 28, P}, {32, 34, P}}},
      // Gaps in the second colour.
      {1, true, {{0, 4, P}, {4, 8, S}, {8, 12, P}, {12, 16, S}}},
      {2, true, {{0, 12, P}, {12, 16, S}, {16, 28, P}, {28, 32, S}}},
      {3, true, {{0, 4, P}, {4, 8, S}, {8, 20, P}, {20, 24, S}, {24, 28, P}}},
      {4, true, {{0, 4, P}, {4, 8, S}, {8, 12, P}, {12, 16, S}, {16, 28, P}, {28, 32, S}}},
  };
  const TFloatPoint line[] = {{0, 0}, {200, 0}};
  for (const Case& c : cases) {
    Recorder r(1.0);
    r.canvas.pen.color = kPen;
    if (c.twoColour)
      DrawPatternTwoColour(r.canvas, line, 1, kSecond, c.pattern);
    else
      DrawPatternGaps(r.canvas, line, 1, c.pattern);
    EXPECT_EQ(PiecesAlongX(r, c.first.size()), c.first) << int(c.pattern) << " " << c.twoColour;
    for (const test::Stroke& s : r.Strokes()) EXPECT_EQ(s.width, 1);
    EXPECT_EQ(r.canvas.GetMapMode(), gdi::MM_TEXT);
  }
}

TEST(Dash, LastPieceIsCutAtTheEndOfTheLine) {
  Recorder r(1.0);
  const TFloatPoint line[] = {{0, 0}, {100, 0}};
  DrawPatternGaps(r.canvas, line, 1, 2);
  ASSERT_EQ(r.Strokes().size(), 8u);
  EXPECT_EQ(r.Strokes().back().from.x, 98);
  EXPECT_EQ(r.Strokes().back().to.x, 100);
}

// (0,0)-(7,0)-(7,0)-(7,20): the first dash overshoots the first segment and is finished on the
// third one; the repeated point changes nothing.
TEST(Dash, PieceCarriesOverVerticesAndRepeatedPointsAreSkipped) {
  const TFloatPoint chain[] = {{0, 0}, {7, 0}, {7, 0}, {7, 20}};
  struct Expected {
    gdi::Point from, to;
    gdi::Color color;
  };
  {
    Recorder r(1.0);
    DrawPatternGaps(r.canvas, chain, 1, 2);
    const std::vector<test::Stroke> strokes = r.Strokes();
    const Expected want[] = {
        {{0, 0}, {7, 0}, kPen}, {{7, 0}, {7, 3}, kPen}, {{7, 7}, {7, 17}, kPen}};
    ASSERT_EQ(strokes.size(), std::size(want));
    for (std::size_t i = 0; i < std::size(want); ++i) {
      EXPECT_EQ(strokes[i].from, want[i].from) << i;
      EXPECT_EQ(strokes[i].to, want[i].to) << i;
    }
  }
  {
    Recorder r(1.0);
    DrawPatternTwoColour(r.canvas, chain, 1, kSecond, 2);
    const std::vector<test::Stroke> strokes = r.Strokes();
    const Expected want[] = {{{0, 0}, {7, 0}, kPen},
                             {{7, 0}, {7, 5}, kPen},
                             {{7, 5}, {7, 9}, kSecond},
                             {{7, 9}, {7, 20}, kPen}};
    ASSERT_EQ(strokes.size(), std::size(want));
    for (std::size_t i = 0; i < std::size(want); ++i) {
      EXPECT_EQ(strokes[i].from, want[i].from) << i;
      EXPECT_EQ(strokes[i].to, want[i].to) << i;
      EXPECT_EQ(strokes[i].color, want[i].color) << i;
    }
  }
}

// The first dash (12 pixels) ends exactly at the vertex: the gap that starts there has nothing
// left on that segment, draws no zero-length piece and runs whole on the next one.
TEST(Dash, PieceEndingAtAVertexLeavesNoEmptyPiece) {
  Recorder r(1.0);
  const TFloatPoint chain[] = {{0, 0}, {12, 0}, {12, 30}};
  DrawPatternTwoColour(r.canvas, chain, 1, kSecond, 2);
  const std::vector<test::Stroke> strokes = r.Strokes();
  ASSERT_GE(strokes.size(), 3u);
  for (const test::Stroke& s : strokes) EXPECT_NE(s.from, s.to);
  EXPECT_EQ(strokes[0].to, (gdi::Point{12, 0}));
  EXPECT_EQ(strokes[1].from, (gdi::Point{12, 0}));
  EXPECT_EQ(strokes[1].to, (gdi::Point{12, 4}));
  EXPECT_EQ(strokes[1].color, kSecond);
  EXPECT_EQ(strokes[2].to, (gdi::Point{12, 16}));
  EXPECT_EQ(strokes[2].color, kPen);
}

TEST(Dash, DrawsInPixelsRelativeToTheLogicalOrigin) {
  // Zoom 0.5 with the page shifted: a pen of 4 units is 2 pixels, w = 3.
  Recorder r(0.5, {50, 30});
  const TFloatPoint line[] = {{0, 0}, {200, 0}};
  DrawPatternGaps(r.canvas, line, 4, 2);
  ASSERT_GE(r.Strokes().size(), 2u);
  EXPECT_EQ(r.Strokes()[0].from, (gdi::Point{50, 30}));
  EXPECT_EQ(r.Strokes()[0].to, (gdi::Point{65, 30}));
  EXPECT_EQ(r.Strokes()[1].from, (gdi::Point{71, 30}));
  EXPECT_EQ(r.Strokes()[0].width, 2);
}

TEST(Dash, UnknownPatternDrawsSolid) {
  Recorder r(1.0);
  const TFloatPoint chain[] = {{0, 0}, {50, 0}, {50, 40}};
  DrawPatternTwoColour(r.canvas, chain, 1, kSecond, 5);
  ASSERT_EQ(r.Strokes().size(), 2u);
  EXPECT_EQ(r.Strokes()[0].to, (gdi::Point{50, 0}));
  EXPECT_EQ(r.Strokes()[1].to, (gdi::Point{50, 40}));
  EXPECT_EQ(r.Strokes()[1].color, kPen);
}

TEST(Dash, NegativePenWidthStillAdvancesAtLeastOnePixelPerStep) {
  Recorder r(4.0);
  const TFloatPoint line[] = {{0, 0}, {100, 0}};  // 400 pixels
  DrawPatternGaps(r.canvas, line, -1000, 1);
  // w = 1: dashes of 1 and gaps of 2 pixels.
  ASSERT_FALSE(r.Strokes().empty());
  EXPECT_LE(r.Strokes().size(), 400u);
  EXPECT_EQ(r.Strokes()[0].to.x - r.Strokes()[0].from.x, 1);
  EXPECT_EQ(r.Strokes()[1].from.x, 3);
}

TEST(Dash, HugeSegmentsDrawOnlyTheirVisiblePartAndKeepThePhase) {
  Recorder r(1.0);
  r.device.SetSizePixels({400, 300});
  // From far left to far right of the device, crossing it at y = 50. The start is no multiple
  // of the period (16): 19999994 = 10 (mod 16), so the dashes keep starting at x = 6 (mod 16)
  // inside the device only if the pieces clipped away still advanced the phase.
  const TFloatPoint line[] = {{-19999994.0f, 50}, {2.0e7f, 50}};
  DrawPatternTwoColour(r.canvas, line, 1, kSecond, 2);
  const std::vector<test::Stroke> strokes = r.Strokes();
  ASSERT_FALSE(strokes.empty());
  EXPECT_LT(strokes.size(), 100u);
  std::int32_t covered = 0;
  for (const test::Stroke& s : strokes) {
    EXPECT_GE(s.from.x, -10);
    EXPECT_LE(s.to.x, 410);
    EXPECT_EQ(s.from.y, 50);
    // Inside, the pieces are whole dashes of 12 and gaps of 4 (the ends are cut by the box).
    if (&s != &strokes.front() && &s != &strokes.back()) {
      EXPECT_EQ(s.to.x - s.from.x, s.color == kPen ? 12 : 4);
      EXPECT_EQ(((s.from.x % 16) + 16) % 16, s.color == kPen ? 6 : 2) << s.from.x;
    }
    covered += s.to.x - s.from.x;
  }
  EXPECT_GE(covered, 400);
}

}  // namespace
}  // namespace tarvo
