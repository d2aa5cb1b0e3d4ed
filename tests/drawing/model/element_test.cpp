/*
 * Checks the behaviour that drawing elements share: default values, the common record, colours,
 * pen and brush setup, and the tolerances and regions used for hit testing. A line or a polygon
 * serves wherever a concrete element is needed. The record tests compare raw bytes, so they fix
 * field order, width and filler as well as values. The geometry tests set a zoom, some with a page
 * shift, and compare with numbers worked out by hand.
 */
#include "drawing/model/element.h"

#include <gtest/gtest.h>

#include <vector>

#include "drawing/model/globals.h"
#include "drawing/model/line.h"
#include "drawing/model/polyline.h"
#include "test_canvas.h"

namespace tarvo {
namespace {

using test::Recorder;

std::vector<std::uint8_t> CommonBytes(const TElement& e) {
  vcl::TMemoryStream s;
  e.WriteCommon(s);
  return s.Bytes();
}

TEST(Element, NewElementHasTheCommonDefaultsAndWritesZeroFiller) {
  TLinie line;
  EXPECT_FALSE(line.NoOutline);
  EXPECT_TRUE(line.NoFill);
  EXPECT_EQ(line.PenWidth, 2);
  EXPECT_EQ(line.PenColor, 0u);
  EXPECT_EQ(line.DashPattern, 0);
  EXPECT_EQ(line.FillColor, 0xFFFFFFu);
  EXPECT_EQ(line.BrushStyle, 0);
  EXPECT_TRUE(line.Visible);
  EXPECT_FALSE(line.Undeletable || line.Scratch || line.Selected || line.Background);
  EXPECT_FALSE(line.OnTextChanged || line.OnSetupCanvas);
  EXPECT_EQ(line.Kind, ekLinie);

  // 23 bytes, low byte first: two flags, pen width 2 in four bytes, pen colour, dash pattern,
  // three filler bytes, white fill in four bytes, brush style, three filler bytes and the
  // background flag.
  const std::vector<std::uint8_t> expected = {0x00, 0x01, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00,
                                              0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF,
                                              0xFF, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
  EXPECT_EQ(CommonBytes(line), expected);
}

TEST(Element, ReadCommonRecordIsWrittenBackByteForByteFillerIncluded) {
  // Every field differs from its default and the filler is non-zero, so a byte that is skipped or
  // reset on the way shows up in the final comparison.
  const std::vector<std::uint8_t> record = {
      0x01,                    // NoOutline
      0x00,                    // NoFill
      0xFB, 0xFF, 0xFF, 0xFF,  // PenWidth -5
      0x78, 0x56, 0x34, 0x12,  // PenColor
      0x03,                    // DashPattern
      0xDE, 0xAD, 0xBE,        // filler
      0x00, 0x80, 0x00, 0x00,  // FillColor
      0x07,                    // BrushStyle
      0xCA, 0xFE, 0x42,        // filler
      0x01,                    // Background
  };
  vcl::TMemoryStream in;
  in.WriteBuffer(record.data(), std::int64_t(record.size()));
  in.SetPosition(0);
  TLinie line;
  line.ReadCommon(in);
  EXPECT_EQ(in.Position(), CommonRecordSize);
  EXPECT_TRUE(line.NoOutline);
  EXPECT_FALSE(line.NoFill);
  EXPECT_EQ(line.PenWidth, -5);
  EXPECT_EQ(line.PenColor, 0x12345678u);
  EXPECT_EQ(line.DashPattern, 3);
  EXPECT_EQ(line.FillColor, 0x8000u);
  EXPECT_EQ(line.BrushStyle, 7);
  EXPECT_TRUE(line.Background);
  EXPECT_EQ(CommonBytes(line), record);
}

// Reading applies the background byte through the virtual operation, so that kinds which pass
// it on (groups, components) see it.
class BackgroundSpy : public TPolygon {
 public:
  std::vector<bool> calls;
  void SetBackground(bool value) override {
    calls.push_back(value);
    TPolygon::SetBackground(value);
  }
};

TEST(Element, ReadCommonAppliesBackgroundThroughSetBackgroundAndShortReadChangesNothing) {
  BackgroundSpy e;
  vcl::TMemoryStream s;
  {
    TLinie src;
    src.Background = true;
    src.PenWidth = 9;
    src.WriteCommon(s);
  }
  s.SetPosition(0);
  e.ReadCommon(s);
  EXPECT_EQ(e.calls, std::vector<bool>{true});
  EXPECT_EQ(e.PenWidth, 9);

  vcl::TMemoryStream shortStream;
  // Leaves out just the last byte, the background flag. The record's width of 9 against the 4 set
  // below shows whether fields were applied before the read failed.
  shortStream.WriteBuffer(s.Memory(), CommonRecordSize - 1);
  shortStream.SetPosition(0);
  e.PenWidth = 4;
  EXPECT_THROW(e.ReadCommon(shortStream), vcl::EReadError);
  EXPECT_EQ(e.PenWidth, 4);
  EXPECT_EQ(e.calls.size(), 1u);
}

TEST(Element, SetColorKeepsWhitePensAndFills) {
  TPolygon e;
  // First the fill is white and only the pen changes, then the other way round. The second colour,
  // 0xFFFFFE, is one below white and is taken as an ordinary colour.
  e.PenColor = 0x00FF00;
  e.FillColor = 0xFFFFFF;
  e.SetColor(0x123456);
  EXPECT_EQ(e.PenColor, 0x123456u);
  EXPECT_EQ(e.FillColor, 0xFFFFFFu);
  e.PenColor = 0xFFFFFF;
  e.FillColor = 0x0000FF;
  e.SetColor(0xFFFFFF - 1);
  EXPECT_EQ(e.PenColor, 0xFFFFFFu);
  EXPECT_EQ(e.FillColor, 0xFFFFFEu);
}

TEST(Element, ApplyDefaultsTakesTheFillPresetButNotTheDashPattern) {
  const TFillDefault saved = FillDefault;
  // The preset is global and read by the constructor, so it is replaced just for the construction
  // of e and then put back. The later ApplyDefaults therefore gives width 2, not 7.
  FillDefault = {0x0000FF, 0x00FF00, 7, 4, true, false};
  TPolygon e;
  FillDefault = saved;
  EXPECT_EQ(e.PenColor, 0x0000FFu);
  EXPECT_EQ(e.FillColor, 0x00FF00u);
  EXPECT_EQ(e.PenWidth, 7);
  EXPECT_EQ(e.BrushStyle, 4);
  EXPECT_TRUE(e.NoOutline);
  EXPECT_FALSE(e.NoFill);
  e.DashPattern = 3;
  e.ApplyDefaults();
  EXPECT_EQ(e.DashPattern, 3);
  EXPECT_EQ(e.PenWidth, 2);
}

TEST(Element, ApplyPenBrushSetsEverythingThenSwitchesOffOutlineAndFill) {
  TLinie e;
  e.PenWidth = 6;
  e.PenColor = 0x112233;
  e.FillColor = 0x445566;
  e.BrushStyle = gdi::bsCross;
  e.NoFill = false;
  // Starts with values unlike the expected ones, so each that is set shows; the mode is the one
  // part that must be kept.
  gdi::Pen pen{0, 1, gdi::psDot, gdi::pmNotXor};
  gdi::Brush brush;
  e.ApplyPenBrush(pen, brush);
  EXPECT_EQ(pen, (gdi::Pen{0x112233, 6, gdi::psSolid, gdi::pmNotXor}));  // mode untouched
  EXPECT_EQ(brush, (gdi::Brush{0x445566, gdi::bsCross}));

  e.NoOutline = true;
  e.NoFill = true;
  e.PenWidth = -3;     // as a corrupt file may hold
  e.BrushStyle = 200;  // no such style
  e.ApplyPenBrush(pen, brush);
  EXPECT_EQ(pen.style, gdi::psClear);
  EXPECT_EQ(pen.width, 0);
  EXPECT_EQ(brush.style, gdi::bsClear);
  // The style 200 takes effect only now, as NoFill led to a clear brush before; it falls back to
  // solid.
  e.NoFill = false;
  e.ApplyPenBrush(pen, brush);
  EXPECT_EQ(brush.style, gdi::bsSolid);
}

TEST(Element, HitToleranceIsTwoPixelsPlusOneUnitAndWideAddsEighteen) {
  struct Case {
    double zoom;
    std::int32_t narrow, wide;
  };
  // Two device pixels are 2 / zoom units, and one unit is added: 10 + 1 = 11 at zoom 0.2, 1 + 1 =
  // 2 at zoom 2. The wide values are 18 more, 29 and 20.
  for (const Case& c : {Case{0.2, 11, 29}, Case{0.5, 5, 23}, Case{1.0, 3, 21}, Case{2.0, 2, 20}}) {
    // The viewport origin moves the page, not the tolerance.
    Recorder r(c.zoom, {37, -12});
    EXPECT_EQ(HitTolerance(r.canvas, false), c.narrow) << c.zoom;
    EXPECT_EQ(HitTolerance(r.canvas, true), c.wide) << c.zoom;
  }
}

// At zoom 1, t = 3 + round(2 / 2) = 4: the band reaches t * sqrt(2) across a diagonal and t
// across a horizontal or vertical segment, plus the end squares of t around each end.
TEST(Element, SegmentBandCoversBothDiagonalDirections) {
  Recorder r(1.0);
  struct Case {
    TFloatPoint a, b;
    gdi::Point in[3];
    gdi::Point out[3];
  };
  // On a diagonal, an offset of (3, -3) lies 4.2 from the line, inside 4 * sqrt(2) = 5.7, while
  // (6, -6) lies 8.5 away, outside. At the horizontal segment's end, (305, 200) is one past the
  // end square, which reaches 304.
  const Case cases[] = {
      // Down to the right, and the same segment the other way round.
      {{100, 100},
       {300, 300},
       {{203, 197}, {197, 203}, {200, 200}},
       {{206, 194}, {194, 206}, {310, 310}}},
      {{300, 300},
       {100, 100},
       {{203, 197}, {197, 203}, {200, 200}},
       {{206, 194}, {194, 206}, {90, 90}}},
      // Up to the right.
      {{100, 300},
       {300, 100},
       {{203, 203}, {197, 197}, {200, 200}},
       {{206, 206}, {194, 194}, {310, 90}}},
      {{300, 100},
       {100, 300},
       {{203, 203}, {197, 197}, {200, 200}},
       {{206, 206}, {194, 194}, {90, 310}}},
      // Horizontal and vertical.
      {{100, 200},
       {300, 200},
       {{200, 203}, {200, 197}, {97, 197}},
       {{200, 206}, {200, 194}, {305, 200}}},
      {{200, 100},
       {200, 300},
       {{203, 200}, {197, 200}, {203, 303}},
       {{206, 200}, {194, 200}, {200, 305}}},
  };
  for (const Case& c : cases) {
    const gdi::Region band = SegmentBand(r.canvas, c.a, c.b, 1);
    for (const gdi::Point& p : c.in)
      EXPECT_TRUE(band.Contains(p.x, p.y)) << c.a.x << "," << c.a.y << " in " << p.x << "," << p.y;
    for (const gdi::Point& p : c.out)
      EXPECT_FALSE(band.Contains(p.x, p.y))
          << c.a.x << "," << c.a.y << " out " << p.x << "," << p.y;
  }
}

TEST(Element, AnchorSquareIsFourPixelsAroundTheDevicePoint) {
  Recorder r(0.5, {10, 20});
  const gdi::Region sq = AnchorSquare(r.canvas, {100, 100});  // device (60, 70)
  // The square reaches 2 device pixels to each side of the point, so x runs from 58 to 62.
  EXPECT_EQ(sq.Bounds(), (gdi::Rect{58, 68, 62, 72}));
}

}  // namespace
}  // namespace tarvo
