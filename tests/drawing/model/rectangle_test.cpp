/*
 * Exercises the rounded rectangle element: dragging, scaling, turning, hit testing, drawing and
 * its stored record. The rounding exists twice, as a number and as a draggable handle on the left
 * edge, and much of the code checks that the two stay in step: a drag writes the handle, then
 * PointsChanged clamps it into the number and puts it back on the edge. Drawing goes to a
 * recording device whose records are compared in device pixels. One table also runs the ellipse,
 * which picks pen and brush by the same rules.
 */
#include "drawing/model/rectangle.h"

#include <gtest/gtest.h>

#include <cstring>

#include "drawing/model/ellipse.h"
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

// The handle is computed last because it depends on both fields: it lies on the left edge, the
// rounding below the top. Left at its default, it would give a later PointsChanged or Draw a
// different rounding.
std::unique_ptr<TRechteck> Box(TFloatRect r, float rounding = 0) {
  auto e = std::make_unique<TRechteck>();
  e->Rect = r;
  e->Rounding = rounding;
  e->RoundingHandle = RoundingHandlePoint(*e);
  return e;
}

TEST(Rectangle, NewRectangleTakesTheFillPreset) {
  // The constructor copies the global preset, so it can be restored right after construction
  // without touching the element's values.
  const TFillDefault saved = FillDefault;
  FillDefault = {0x0000FF, 0x00FF00, 7, 3, true, false};
  TRechteck e;
  FillDefault = saved;
  EXPECT_EQ(e.Kind, ekRechteck);
  EXPECT_EQ(e.PenColor, 0x0000FFu);
  EXPECT_EQ(e.FillColor, 0x00FF00u);
  EXPECT_EQ(e.PenWidth, 7);
  EXPECT_TRUE(e.NoOutline);
  EXPECT_FALSE(e.NoFill);
  EXPECT_EQ(e.Rounding, 0);
  EXPECT_EQ(e.RoundingHandle, (TFloatPoint{0, 0}));
}

TEST(Rectangle, TheRoundingHandleIsClampedAndSnapsBackToTheLeftEdge) {
  // 100 wide and 40 high: the rounding is at most 40.
  const struct {
    TFloatPoint dragged;
    float rounding;
  } table[] = {{{0, 70}, 40}, {{0, -10}, 0}, {{0, 15}, 15}, {{30, 25}, 25}, {{0, 40}, 40}};
  // Only the handle's y counts, measured from the top and held between 0 and the smaller side. So
  // 70 gives 40 and -10 gives 0, while a drag to (30, 25) gives 25 with x returned to 0.
  for (const auto& row : table) {
    auto e = Box({0, 0, 100, 40});
    std::vector<TPointRef> points;
    e->AddPoints(points);
    ASSERT_EQ(points.size(), 1u);
    // The list refers to the element's own handle, not a copy, so the write below already moves
    // it; PointsChanged then derives the rounding.
    ASSERT_EQ(points[0].Get(), &e->RoundingHandle);
    *points[0].Get() = row.dragged;
    e->PointsChanged();
    EXPECT_EQ(e->Rounding, row.rounding) << row.dragged.y;
    EXPECT_EQ(e->RoundingHandle, (TFloatPoint{0, row.rounding}));
  }
  // The smaller side limits, whichever it is.
  auto tall = Box({0, 0, 30, 100});
  EXPECT_EQ(ClampRounding(*tall, 50), 30);
  EXPECT_EQ(ClampRounding(*tall, -1), 0);
}

TEST(Rectangle, ScaleKeepsOneUnitAndClampsTheRounding) {
  auto e = Box({0, 0, 100, 40}, 30);
  // Factor 0 would collapse the width, so the right edge is held one unit from the left. The
  // rounding of 30 must then shrink to the new smaller side, 1.
  e->Scale({0, 0}, 0, 1);
  EXPECT_EQ(e->Rect, (TFloatRect{0, 0, 1, 40}));
  EXPECT_EQ(e->Rounding, 1);
  EXPECT_EQ(e->RoundingHandle, (TFloatPoint{0, 1}));

  auto f = Box({0, 0, 100, 40}, 30);
  f->Scale({0, 0}, 1, 0.5f);
  EXPECT_EQ(f->Rect, (TFloatRect{0, 0, 100, 20}));
  EXPECT_EQ(f->Rounding, 15);  // the handle scaled with the rectangle

  auto g = Box({10, 10, 110, 50}, 30);
  g->Scale({10, 10}, 1, 0);
  EXPECT_EQ(g->Rect, (TFloatRect{10, 10, 110, 11}));
}

TEST(Rectangle, TurnsAndMirrorsKeepTheRounding) {
  auto e = Box({0, 0, 100, 40}, 20);
  // The quarter turn maps (x, y) to (-y, x), so corner (100, 40) lands on (-40, 100). Turned the
  // same way, the handle (0, 20) would end at (-20, 0), off the left edge; it is placed anew
  // instead.
  e->Rotate90({0, 0});
  EXPECT_EQ(e->Rect, (TFloatRect{-40, 0, 0, 100}));
  EXPECT_EQ(e->Rounding, 20);
  EXPECT_EQ(e->RoundingHandle, (TFloatPoint{-40, 20}));
  e->MirrorH({0, 0});
  EXPECT_EQ(e->Rect, (TFloatRect{0, 0, 40, 100}));
  e->MirrorV({0, 10});
  EXPECT_EQ(e->Rect, (TFloatRect{0, -80, 40, 20}));
  EXPECT_EQ(e->RoundingHandle, (TFloatPoint{0, -60}));
  e->MoveBy({5, 5});
  EXPECT_EQ(e->RoundingHandle, (TFloatPoint{5, -55}));
  EXPECT_EQ(e->GetRefPoint(), (TFloatPoint{5, -75}));
}

TEST(Rectangle, OutlineRegion) {
  Page page;  // tolerance 3 + round(2 / 2) = 4
  auto e = Box({0, 0, 100, 40});
  e->NoFill = true;
  EXPECT_TRUE(e->HitTest(page.canvas, 50, 0));
  EXPECT_TRUE(e->HitTest(page.canvas, 50, -3));
  EXPECT_TRUE(e->HitTest(page.canvas, 103, 20));
  EXPECT_FALSE(e->HitTest(page.canvas, 50, 20));
  EXPECT_FALSE(e->HitTest(page.canvas, 50, -5));
  // A pen wider than the inside leaves nothing to cut out.
  e->PenWidth = 40;
  // The tolerance is now 3 + 20 = 23, more than half the height of 40, so the bands of the top and
  // bottom edges meet in the middle.
  EXPECT_TRUE(e->HitTest(page.canvas, 50, 20));
  // Filled, the inside is hit.
  auto f = Box({0, 0, 100, 40});
  f->NoFill = false;
  EXPECT_TRUE(f->HitTest(page.canvas, 50, 20));
}

TEST(Rectangle, RoundedCornersAreNotHitAndTheHandleIs) {
  Page page;
  auto square = Box({0, 0, 100, 100});
  square->NoFill = false;
  EXPECT_TRUE(square->HitTest(page.canvas, -3, -3));
  auto rounded = Box({0, 0, 100, 100}, 40);
  rounded->NoFill = false;
  EXPECT_FALSE(rounded->HitTest(page.canvas, -3, -3));
  EXPECT_FALSE(rounded->HitTest(page.canvas, 102, 102));
  EXPECT_TRUE(rounded->HitTest(page.canvas, 50, 50));
  // The handle (0, 40) is a hit target even outside the outline.
  auto ring = Box({0, 0, 100, 100}, 40);
  ring->NoFill = true;
  ring->PenWidth = 0;  // tolerance 3
  EXPECT_TRUE(ring->HitTest(page.canvas, 0, 40));
  // This point misses both the outline and the handle at (0, 40), so the hit after the move comes
  // from the handle alone: the hit test reads RoundingHandle, not Rounding.
  EXPECT_FALSE(ring->HitTest(page.canvas, 10, 50));
  ring->RoundingHandle = {10, 50};  // as if dragged, before PointsChanged
  EXPECT_TRUE(ring->HitTest(page.canvas, 10, 50));
}

TEST(Rectangle, DrawsInPixelMappingAndHandsTheCanvasBack) {
  Page page(0.5, {10, 20});
  auto e = Box({0, 0, 100, 40}, 30);
  e->PenWidth = 4;
  int setups = 0;
  TElement* sender = e.get();
  e->OnSetupCanvas = [&](TElement* s) {
    ++setups;
    sender = s;
  };
  e->Draw(page.canvas);
  ASSERT_EQ(page.device.records.size(), 1u);
  const auto& r = page.device.records[0];
  EXPECT_EQ(r.op, Op::RoundRect);
  // Device corners (10, 20) and (60, 40), one pixel more to the right and below.
  EXPECT_EQ(r.rect, (gdi::Rect{10, 20, 61, 41}));
  EXPECT_EQ(r.corner, (gdi::Size{15, 15}));
  EXPECT_EQ(r.state.pen.width, 2);
  EXPECT_EQ(setups, 1);
  EXPECT_EQ(sender, nullptr);
  // The page began in the isotropic mapping and the handler sets none, so Draw does not bring the
  // old mapping back by itself.
  EXPECT_EQ(page.canvas.GetMapMode(), gdi::MM_TEXT);
}

TEST(Rectangle, DrawsTheRoundingOfTheHandleClamped) {
  Page page;
  auto e = Box({0, 0, 100, 40});
  e->RoundingHandle = {0, 70};  // dragged, not yet taken over
  e->Draw(page.canvas);
  ASSERT_EQ(page.device.records.size(), 1u);
  // Rounding is still 0 here; the corner comes from the handle's 70, limited by the height of 40.
  EXPECT_EQ(page.device.records[0].corner, (gdi::Size{40, 40}));
}

// The pen and brush rules the ellipse and the rectangle share.
TEST(ShapeStyle, SelectedFeedbackAndShallowDevices) {
  struct Case {
    const char* name;
    bool selected;
    gdi::Color fill;
    bool noOutline;
    gdi::PenMode mode;
    int bits;
    gdi::Pen pen;  // expected (width in device pixels at zoom 1)
    gdi::Color brush;
  };
  // Selection turns pen and brush magenta but leaves a white fill white. With pmNotXor, the
  // feedback mode, a missing outline is drawn as a thin dotted line, and on 8 bits the mode
  // becomes pmNot. pmCopy stays as it is on both depths.
  const Case cases[] = {
      {"plain",
       false,
       0x00FF00,
       false,
       gdi::pmCopy,
       32,
       {0x0000FF, 3, gdi::psSolid, gdi::pmCopy},
       0x00FF00},
      {"selected",
       true,
       0x00FF00,
       false,
       gdi::pmCopy,
       32,
       {0xFF00FF, 3, gdi::psSolid, gdi::pmCopy},
       0xFF00FF},
      {"selected white fill",
       true,
       0xFFFFFF,
       false,
       gdi::pmCopy,
       32,
       {0xFF00FF, 3, gdi::psSolid, gdi::pmCopy},
       0xFFFFFF},
      {"feedback without outline",
       false,
       0x00FF00,
       true,
       gdi::pmNotXor,
       32,
       {0, 1, gdi::psDot, gdi::pmNotXor},
       0x00FF00},
      {"feedback on 8 bits",
       false,
       0x00FF00,
       false,
       gdi::pmNotXor,
       8,
       {0x0000FF, 3, gdi::psSolid, gdi::pmNot},
       0x00FF00},
      {"copy on 8 bits",
       false,
       0x00FF00,
       false,
       gdi::pmCopy,
       8,
       {0x0000FF, 3, gdi::psSolid, gdi::pmCopy},
       0x00FF00},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (int kind = 0; kind < 2; ++kind) {
      std::unique_ptr<TElement> e;
      if (kind == 0) {
        auto k = std::make_unique<TKreis>();
        k->Rect = {0, 0, 100, 40};
        k->UpdatePoints();
        e = std::move(k);
      } else {
        e = Box({0, 0, 100, 40});
      }
      e->PenColor = 0x0000FF;
      e->PenWidth = 3;
      e->FillColor = c.fill;
      e->NoFill = false;
      e->NoOutline = c.noOutline;
      e->Selected = c.selected;
      // A new page for each pass keeps the record count at one. Depth and pen mode are set before
      // Draw because it chooses the pen from them.
      Page page;
      page.device.SetBitsPerPixel(c.bits);
      page.canvas.pen.mode = c.mode;
      e->Draw(page.canvas);
      ASSERT_EQ(page.device.records.size(), 1u);
      const gdi::DeviceState& s = page.device.records[0].state;
      EXPECT_EQ(s.pen, c.pen) << kind;
      EXPECT_EQ(s.brush.color, c.brush) << kind;
      EXPECT_EQ(s.brush.style, gdi::bsSolid) << kind;
    }
  }
}

TEST(Rectangle, InvisibleElementsDrawNothing) {
  Page page;
  auto e = Box({0, 0, 100, 40});
  e->Visible = false;
  e->Draw(page.canvas);
  TKreis k;
  k.Visible = false;
  k.Draw(page.canvas);
  EXPECT_TRUE(page.device.records.empty());
}

TEST(RectangleRecord, Is43BytesAndRoundTrips) {
  auto e = Box({1.5f, -2, 300, 77.25f}, 12.5f);
  // Non-zero filler lets the byte comparison further down notice a load or save that drops it.
  e->CommonFiller = {1, 2, 3, 4, 5, 6};
  vcl::TMemoryStream s;
  e->SaveToStream(s);
  ASSERT_EQ(s.Size(), 43);
  const std::vector<std::uint8_t> bytes = s.Bytes();
  // After the common record: x1, y1, x2, y2, rounding.
  const float fields[] = {1.5f, -2, 300, 77.25f, 12.5f};
  for (std::size_t i = 0; i < 5; ++i) {
    float v;
    std::memcpy(&v, bytes.data() + 23 + 4 * i, 4);
    EXPECT_EQ(v, fields[i]) << i;
  }
  s.SetPosition(0);
  TRechteck back;
  back.LoadFromStream(s);
  EXPECT_EQ(s.Position(), 43);
  EXPECT_EQ(back.Rect, e->Rect);
  EXPECT_EQ(back.Rounding, 12.5f);
  // The handle is not among the stored fields; it is rebuilt from the left edge and -2 + 12.5 =
  // 10.5.
  EXPECT_EQ(back.RoundingHandle, (TFloatPoint{1.5f, 10.5f}));
  vcl::TMemoryStream again;
  back.SaveToStream(again);
  EXPECT_EQ(again.Bytes(), bytes);

  vcl::TMemoryStream cut;
  // One byte short, so the read fails inside the last float, the rounding.
  cut.WriteBuffer(bytes.data(), 42);
  cut.SetPosition(0);
  EXPECT_THROW(back.LoadFromStream(cut), vcl::EReadError);
}

}  // namespace
}  // namespace tarvo
