/*
 * Checks the junction dot, a filled disc of fixed radius placed by its centre alone. The tests
 * follow it from construction through transforms, drawing and hit testing to its stored record,
 * and pin down which values stay fixed whatever the presets, the scaling or the loaded object held
 * before.
 */
#include "drawing/model/junction.h"

#include <gtest/gtest.h>

#include "drawing/model/globals.h"
#include "platform/gdi/recording.h"
#include "platform/vcl/stream.h"
#include "tests/drawing/model/test_canvas.h"

namespace tarvo {
namespace {

using gdi::RecordingDevice;
using Op = RecordingDevice::Op;

// A page canvas at a zoom: one logical unit is one drawing unit.
using Page = test::Recorder;

TEST(JunctionDot, IsABlackDiscWhateverThePreset) {
  // The preset is a global shared with other tests, so it is put back right after the dot is
  // built, before any check can fail.
  const TFillDefault saved = FillDefault;
  FillDefault = {0x0000FF, 0x00FF00, 7, 3, false, true};
  TLPunkt dot;
  FillDefault = saved;
  EXPECT_EQ(dot.Kind, ekLPunkt);
  EXPECT_EQ(dot.Radius, 6);
  EXPECT_EQ(dot.PenColor, 0u);
  EXPECT_EQ(dot.PenWidth, 2);
  EXPECT_EQ(dot.FillColor, 0u);
  EXPECT_EQ(dot.BrushStyle, 0);
  EXPECT_TRUE(dot.NoOutline);
  EXPECT_FALSE(dot.NoFill);
  EXPECT_TRUE(dot.Visible);
}

TEST(JunctionDot, TransformsMoveOnlyTheCentre) {
  TLPunkt dot;
  dot.Centre = {10, 20};
  dot.Scale({0, 0}, 3, 0.5f);
  EXPECT_EQ(dot.Centre, (TFloatPoint{30, 10}));
  EXPECT_EQ(dot.Radius, 6);
  Page page;
  // The centre (30, 10) with the unscaled radius 6 on each side.
  EXPECT_EQ(dot.GetBounds(page.canvas), (TFloatRect{24, 4, 36, 16}));
  dot.Rotate90({0, 0});
  EXPECT_EQ(dot.Centre, (TFloatPoint{-10, 30}));
  dot.MirrorH({0, 0});
  EXPECT_EQ(dot.Centre, (TFloatPoint{10, 30}));
  dot.MirrorV({0, 0});
  EXPECT_EQ(dot.Centre, (TFloatPoint{10, -30}));
  dot.MoveBy({1, 2});
  EXPECT_EQ(dot.Centre, (TFloatPoint{11, -28}));
  EXPECT_EQ(dot.GetRefPoint(), dot.Centre);
  std::vector<TPointRef> points;
  dot.AddPoints(points);
  EXPECT_TRUE(points.empty());
}

TEST(JunctionDot, DrawsOneDevicePixelWider) {
  // At zoom 0.5 one device pixel is 2 drawing units.
  Page page(0.5);
  TLPunkt dot;
  dot.Centre = {100.4f, 50.4f};
  dot.Draw(page.canvas);
  ASSERT_EQ(page.device.records.size(), 1u);
  const auto& r = page.device.records[0];
  EXPECT_EQ(r.op, Op::Ellipse);
  // (94, 44)-(108, 58) in drawing units.
  EXPECT_EQ(r.rect, (gdi::Rect{47, 22, 54, 29}));
  EXPECT_EQ(r.state.pen.style, gdi::psClear);
  EXPECT_EQ(r.state.brush.color, 0u);
  EXPECT_EQ(r.state.brush.style, gdi::bsSolid);
  EXPECT_EQ(page.canvas.pen.style, gdi::psSolid);  // put back afterwards

  Page selected;
  dot.Selected = true;
  dot.Draw(selected.canvas);
  ASSERT_EQ(selected.device.records.size(), 1u);
  EXPECT_EQ(selected.device.records[0].state.brush.color, SelectedColor);
  EXPECT_EQ(selected.device.records[0].state.pen.color, SelectedColor);
  // At one unit per pixel the widening is 1, so the right edge is 106 + 1 = 107.
  EXPECT_EQ(selected.device.records[0].rect, (gdi::Rect{94, 44, 107, 57}));
}

TEST(JunctionDot, RegionIsTheDiscWithTheTolerance) {
  Page page;  // tolerance 3 + round(2 / 2) = 4: an ellipse in (90, 90)-(110, 110)
  TLPunkt dot;
  dot.Centre = {100, 100};
  EXPECT_TRUE(dot.HitTest(page.canvas, 100, 100));
  EXPECT_TRUE(dot.HitTest(page.canvas, 91, 100));
  EXPECT_TRUE(dot.HitTest(page.canvas, 100, 108));
  EXPECT_FALSE(dot.HitTest(page.canvas, 89, 100));
  // Inside the bounds but outside the disc: 9 * 9 + 9 * 9 = 162, more than 10 * 10.
  EXPECT_FALSE(dot.HitTest(page.canvas, 91, 91));  // corner of the bounds: no anchor square
  EXPECT_EQ(dot.GetDeviceRect(page.canvas), (gdi::Rect{71, 71, 129, 129}));  // 21 + 2
}

TEST(JunctionDotRecord, Is31BytesAndAlwaysHasRadius6) {
  TLPunkt dot;
  dot.Centre = {12.5f, -7};
  dot.Background = true;
  vcl::TMemoryStream s;
  dot.SaveToStream(s);
  ASSERT_EQ(s.Size(), 31);
  const std::vector<std::uint8_t> bytes = s.Bytes();
  s.SetPosition(0);
  TLPunkt back;
  // A wrong value set on purpose: loading has to put 6 back.
  back.Radius = 9;
  back.LoadFromStream(s);
  EXPECT_EQ(s.Position(), 31);
  EXPECT_EQ(back.Radius, 6);
  EXPECT_EQ(back.Centre, dot.Centre);
  EXPECT_TRUE(back.Background);
  vcl::TMemoryStream again;
  back.SaveToStream(again);
  EXPECT_EQ(again.Bytes(), bytes);
}

}  // namespace
}  // namespace tarvo
