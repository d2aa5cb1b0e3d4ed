#include "drawing/model/polyline.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "drawing/model/globals.h"
#include "drawing/model/record.h"
#include "test_canvas.h"

namespace tarvo {
namespace {

using test::Recorder;

template <class T>
void AddAll(T& e, std::initializer_list<TFloatPoint> pts) {
  for (TFloatPoint p : pts) e.AddPoint(p);
}

std::vector<std::uint8_t> Saved(TElement& e) {
  vcl::TMemoryStream s;
  e.SaveToStream(s);
  return s.Bytes();
}

// Every test that changes FileVersion puts it back, also when it fails.
class PolylineRecord : public ::testing::Test {
 protected:
  void TearDown() override { FileVersion = CurrentFileVersion; }
};

TEST_F(PolylineRecord, CurrentRecordEndsWithSecondColourAndTwoColourAndRoundTrips) {
  TPolyline a;
  AddAll(a, {{1, 2}, {3, 4}, {5.5f, -6}});
  a.SecondColor = 0x00FF00;
  a.TwoColour = true;
  a.DashPattern = 2;
  const std::vector<std::uint8_t> bytes = Saved(a);
  ASSERT_EQ(bytes.size(), 32u + 8 * 3);
  EXPECT_EQ(bytes[23], 2);  // count - 1
  EXPECT_EQ(bytes[26], 0);
  EXPECT_EQ(bytes[51], 0x00);
  EXPECT_EQ(bytes[52], 0xFF);  // SecondColor
  EXPECT_EQ(bytes[55], 1);     // TwoColour

  vcl::TMemoryStream s;
  s.WriteBuffer(bytes.data(), std::int64_t(bytes.size()));
  s.SetPosition(0);
  TPolyline b;
  b.LoadFromStream(s);
  EXPECT_EQ(s.Position(), s.Size());
  ASSERT_EQ(b.Points.size(), 3u);
  EXPECT_EQ(b.Points[2], (TFloatPoint{5.5f, -6}));
  EXPECT_EQ(b.SecondColor, 0x00FF00u);
  EXPECT_TRUE(b.TwoColour);
  EXPECT_EQ(Saved(b), bytes);
}

TEST_F(PolylineRecord, OlderRecordHasNoColourFieldsAndDrawsEmptyGaps) {
  TPolyline a;
  AddAll(a, {{0, 0}, {100, 0}});
  a.DashPattern = 2;
  a.PenWidth = 1;
  std::vector<std::uint8_t> bytes = Saved(a);
  bytes.resize(bytes.size() - 5);
  bytes.push_back(0xAB);  // the next element's kind byte, which must stay unread

  vcl::TMemoryStream s;
  s.WriteBuffer(bytes.data(), std::int64_t(bytes.size()));
  s.SetPosition(0);
  TPolyline b;
  b.SecondColor = 0;
  b.TwoColour = true;
  {
    FileVersionScope v(40);
    b.LoadFromStream(s);
  }
  EXPECT_EQ(FileVersion, 50);
  EXPECT_EQ(s.Position(), s.Size() - 1);
  EXPECT_EQ(b.SecondColor, 0x0000FFu);
  EXPECT_FALSE(b.TwoColour);

  Recorder r(1.0);
  b.Draw(r.canvas);
  for (const test::Stroke& st : r.Strokes()) EXPECT_EQ(st.color, 0u);
  EXPECT_EQ(r.Strokes().size(), 8u);  // 10 drawn, 4 left empty
}

TEST_F(PolylineRecord, PolygonRecordHasNoColourFields) {
  TPolygon a;
  AddAll(a, {{1, 2}, {3, 4}});
  const std::vector<std::uint8_t> bytes = Saved(a);
  ASSERT_EQ(bytes.size(), 27u + 8 * 2);
  vcl::TMemoryStream s;
  s.WriteBuffer(bytes.data(), std::int64_t(bytes.size()));
  s.SetPosition(0);
  TPolygon b;
  b.LoadFromStream(s);
  EXPECT_EQ(s.Position(), s.Size());
  EXPECT_EQ(Saved(b), bytes);
}

TEST_F(PolylineRecord, CorruptCountsAreRefusedOrEmpty) {
  auto record = [](std::int32_t countMinusOne, int pointsFollowing) {
    auto s = std::make_unique<vcl::TMemoryStream>();
    TPolygon e;
    e.WriteCommon(*s);
    s->WriteInt32(countMinusOne);
    for (int i = 0; i < pointsFollowing; ++i) WriteFloatPoint(*s, {1, 1});
    s->SetPosition(0);
    return s;
  };
  {
    TPolygon e;
    auto s = record(0x7FFFFFFE, 2);  // claims two thousand million points
    EXPECT_THROW(e.LoadFromStream(*s), EFormatError);
  }
  {
    TPolygon e;
    auto s = record(2, 2);  // one point short
    EXPECT_THROW(e.LoadFromStream(*s), EFormatError);
  }
  for (std::int32_t n : {-1, -7}) {
    TPolygon e;
    auto s = record(n, 0);
    e.LoadFromStream(*s);
    EXPECT_TRUE(e.Points.empty());
  }
  {
    TPolygon e;
    auto s = record(0, 1);
    s->SetPosition(27);
    s->WriteFloat(std::numeric_limits<float>::quiet_NaN());
    s->SetPosition(0);
    EXPECT_THROW(e.LoadFromStream(*s), EFormatError);
  }
}

TEST(Polyline, NewChainsTakeTheirPresets) {
  const TLineDefault line = LineDefault;
  const TFillDefault fill = FillDefault;
  LineDefault = {0x112233, 0x445566, 9, 3, true};
  FillDefault = {0x010101, 0x020202, 5, 6, true, false};
  TPolyline pl;
  TPolygon pg;
  LineDefault = line;
  FillDefault = fill;

  EXPECT_EQ(pl.PenColor, 0x112233u);
  EXPECT_EQ(pl.SecondColor, 0x445566u);
  EXPECT_EQ(pl.PenWidth, 9);
  EXPECT_EQ(pl.DashPattern, 3);
  EXPECT_TRUE(pl.TwoColour);
  EXPECT_FALSE(pl.NoOutline);  // outline and fill stay at the common defaults
  EXPECT_TRUE(pl.NoFill);
  EXPECT_EQ(pl.Kind, ekPolyline);

  EXPECT_EQ(pg.PenColor, 0x010101u);
  EXPECT_EQ(pg.FillColor, 0x020202u);
  EXPECT_EQ(pg.PenWidth, 5);
  EXPECT_EQ(pg.BrushStyle, 6);
  EXPECT_TRUE(pg.NoOutline);
  EXPECT_FALSE(pg.NoFill);
  EXPECT_EQ(pg.DashPattern, 0);
  EXPECT_EQ(pg.Kind, ekPolygon);
}

// A right-angled triangle (100,100) (300,100) (300,300) at zoom 1; (200,200) lies on the closing
// edge and (280,150) inside.
TEST(Polyline, RegionsOfOpenAndClosedChains) {
  Recorder r(1.0);
  TPolyline open;
  TPolygon closed;
  AddAll(open, {{100, 100}, {300, 100}, {300, 300}});
  AddAll(closed, {{100, 100}, {300, 100}, {300, 300}});
  open.PenWidth = closed.PenWidth = 2;

  EXPECT_TRUE(open.HitTest(r.canvas, 200, 102));
  EXPECT_TRUE(closed.HitTest(r.canvas, 200, 102));
  EXPECT_FALSE(open.HitTest(r.canvas, 200, 200));  // no band back to the first point
  EXPECT_TRUE(closed.HitTest(r.canvas, 200, 200));

  closed.NoFill = true;
  EXPECT_FALSE(closed.HitTest(r.canvas, 280, 150));
  closed.NoFill = false;
  EXPECT_TRUE(closed.HitTest(r.canvas, 280, 150));

  EXPECT_TRUE(open.GetSegmentRegion(r.canvas, 1).Contains(302, 200));
  EXPECT_TRUE(open.GetSegmentRegion(r.canvas, 2).Contains(200, 200));  // wraps to the first
  EXPECT_TRUE(open.GetSegmentRegion(r.canvas, 3).IsEmpty());
  EXPECT_TRUE(open.GetSegmentRegion(r.canvas, -1).IsEmpty());
}

// A five-pointed star drawn in one stroke covers its centre twice: the filled region counts it
// (winding), however the drawing fills it.
TEST(Polyline, FilledPolygonRegionIsWinding) {
  Recorder r(1.0);
  TPolygon star;
  AddAll(star, {{500, 100}, {740, 820}, {120, 380}, {880, 380}, {260, 820}});
  star.NoFill = false;
  EXPECT_TRUE(star.HitTest(r.canvas, 500, 500));
  EXPECT_TRUE(star.HitTest(r.canvas, 500, 200));
  EXPECT_FALSE(star.HitTest(r.canvas, 500, 850));
}

TEST(Polyline, TwoPointPolygonDrawsOpenButIsClosedInItsRegion) {
  Recorder r(1.0);
  TPolygon pg;
  AddAll(pg, {{100, 100}, {300, 300}});
  pg.Draw(r.canvas);
  ASSERT_EQ(r.Figures().size(), 1u);
  EXPECT_FALSE(r.Figures()[0].filled);
  EXPECT_TRUE(pg.HitTest(r.canvas, 200, 200));
  EXPECT_FALSE(pg.HitTest(r.canvas, 250, 150));
}

TEST(Polyline, SinglePointIsHitOnlyAtItsAnchorAndDrawsNothing) {
  Recorder r(1.0);
  TPolyline pl;
  pl.DashPattern = 2;
  AddAll(pl, {{100, 100}});
  EXPECT_TRUE(pl.HitTest(r.canvas, 101, 101));
  EXPECT_FALSE(pl.HitTest(r.canvas, 103, 100));  // an end square would reach 104
  bool fired = false;
  pl.OnSetupCanvas = [&](TElement*) { fired = true; };
  pl.Draw(r.canvas);
  pl.DashPattern = 0;
  pl.Draw(r.canvas);
  EXPECT_TRUE(r.Strokes().empty());
  EXPECT_TRUE(r.Figures().empty());
  EXPECT_FALSE(fired);
}

TEST(Polyline, ChainWithoutPointsIsEmpty) {
  Recorder r(1.0);
  TPolyline pl;
  TPolygon pg;
  pg.NoFill = false;
  for (TPointChain* e : {static_cast<TPointChain*>(&pl), static_cast<TPointChain*>(&pg)}) {
    EXPECT_TRUE(e->GetRegion(r.canvas).IsEmpty());
    EXPECT_TRUE(e->GetAnchorRegion(r.canvas).IsEmpty());
    EXPECT_FALSE(e->HitTest(r.canvas, 0, 0));
    EXPECT_EQ(e->GetBounds(r.canvas), TFloatRect{});
    EXPECT_TRUE(e->GetDeviceRect(r.canvas).IsEmpty());
    EXPECT_EQ(e->GetRefPoint(), TFloatPoint{});
    e->Draw(r.canvas);
    e->Rotate90({5, 5});
  }
  EXPECT_TRUE(r.Strokes().empty() && r.Figures().empty());
}

TEST(Polyline, EveryPointIsDrawnHoweverManyThereAre) {
  Recorder r(1.0);
  TPolygon pg;
  TPolyline pl;
  for (int i = 0; i < 500; ++i) {
    pg.AddPoint({float(i), float(i % 7)});
    pl.AddPoint({float(i), float(i % 5)});
  }
  pg.Draw(r.canvas);
  pl.Draw(r.canvas);
  ASSERT_EQ(r.Figures().size(), 2u);
  EXPECT_EQ(r.Figures()[0].points.size(), 500u);
  EXPECT_EQ(r.Figures()[0].points[499], (gdi::Point{499, 499 % 7}));
  EXPECT_EQ(r.Figures()[1].points.size(), 500u);
}

TEST(Polyline, SolidTwoColourLineDrawsOnePolylineInItsPenColour) {
  Recorder r(0.5);
  TPolyline pl;
  AddAll(pl, {{0, 0}, {100.5f, 0}, {100, 51}});
  pl.PenColor = 0x123456;
  pl.TwoColour = true;
  pl.DashPattern = 0;
  bool fired = false;
  pl.OnSetupCanvas = [&](TElement*) { fired = true; };
  pl.Draw(r.canvas);
  ASSERT_EQ(r.Figures().size(), 1u);
  EXPECT_EQ(r.Figures()[0].points,
            (std::vector<gdi::Point>{{0, 0}, {50, 0}, {50, 26}}));  // 100.5 -> 100; 25.5 -> 26
  EXPECT_EQ(r.Figures()[0].state.pen.color, 0x123456u);
  EXPECT_FALSE(fired);
}

TEST(Polyline, DashedDrawFiresSetupCanvasWithNullSender) {
  Recorder r(1.0);
  TPolyline pl;
  AddAll(pl, {{0, 0}, {100, 0}});
  pl.DashPattern = 1;
  pl.TwoColour = true;
  pl.SecondColor = 0x00FF00;
  pl.Selected = true;
  int fired = 0;
  pl.OnSetupCanvas = [&](TElement* sender) {
    EXPECT_EQ(sender, nullptr);
    ++fired;
  };
  pl.Draw(r.canvas);
  EXPECT_EQ(fired, 1);
  ASSERT_GE(r.Strokes().size(), 2u);
  EXPECT_EQ(r.Strokes()[0].color, SelectedColor);
  EXPECT_EQ(r.Strokes()[1].color, 0x00FF00u);
}

// On a real raster at zoom 1 a pen of one unit is one pixel: w = 2, dashes of 10 (12 with a
// second colour) and gaps of 4 pixels.
TEST(Polyline, DashedLinesOnARaster) {
  for (bool twoColour : {false, true}) {
    test::Raster r(200, 40, 1.0);
    TPolyline pl;
    AddAll(pl, {{10, 20}, {190, 20}});
    pl.PenWidth = 1;
    pl.PenColor = 0;
    pl.DashPattern = 2;
    pl.TwoColour = twoColour;
    pl.SecondColor = 0x0000FF;  // red
    pl.Draw(r.canvas);
    const QRgb gap = twoColour ? 0xFF0000 : 0xFFFFFF;
    EXPECT_EQ(r.Pixel(15, 20), 0x000000u) << twoColour;
    EXPECT_EQ(r.Pixel(twoColour ? 24 : 22, 20), gap) << twoColour;
    EXPECT_EQ(r.Pixel(30, 20), 0x000000u) << twoColour;
    EXPECT_EQ(r.Pixel(15, 23), 0xFFFFFFu) << twoColour;
  }
}

TEST(Polyline, NegativePenWidthFromAFileDoesNotHang) {
  Recorder r(8.0);
  TPolyline pl;
  AddAll(pl, {{0, 0}, {100, 0}, {100, 100}});
  pl.PenWidth = -50;
  pl.DashPattern = 4;
  pl.Draw(r.canvas);
  EXPECT_FALSE(r.Strokes().empty());
  // The region's tolerance does not shrink below the narrow one either.
  test::SetZoom(r.canvas, 8.0);  // the dash routine left pixel mapping
  EXPECT_TRUE(pl.HitTest(r.canvas, 400, 7));
  EXPECT_FALSE(pl.HitTest(r.canvas, 400, 9));
}

TEST(Polyline, PolygonFillsAlternateAndShowsFeedbackWithoutOutline) {
  Recorder r(1.0);
  r.canvas.SetPolyFillMode(gdi::WINDING);
  TPolygon pg;
  AddAll(pg, {{0, 0}, {100, 0}, {100, 100}});
  pg.NoOutline = true;
  pg.NoFill = false;
  pg.FillColor = 0x00FF00;
  pg.Selected = true;
  pg.Draw(r.canvas);
  std::vector<test::Figure> figures = r.Figures();
  ASSERT_EQ(figures.size(), 1u);
  const gdi::DeviceState s = figures[0].state;
  EXPECT_TRUE(figures[0].filled);
  EXPECT_EQ(s.polyFillMode, gdi::ALTERNATE);
  EXPECT_EQ(r.canvas.GetPolyFillMode(), gdi::WINDING);
  EXPECT_EQ(s.brush.color, SelectedColor);
  EXPECT_EQ(s.pen.style, gdi::psClear);

  pg.FillColor = White;
  r.device.SetBitsPerPixel(4);
  r.canvas.pen.mode = gdi::pmNotXor;
  pg.Draw(r.canvas);
  figures = r.Figures();
  ASSERT_EQ(figures.size(), 2u);
  const gdi::DeviceState& f = figures[1].state;
  EXPECT_EQ(f.brush.color, White);  // a white fill stays white when selected
  EXPECT_EQ(f.pen.style, gdi::psDot);
  EXPECT_EQ(f.pen.color, 0u);
  EXPECT_EQ(f.pen.mode, gdi::pmNot);
}

// The node commands insert and delete points while the editor holds handles. Under ASan a handle
// that kept the old address would be a use after free; it goes stale instead, on every change of
// the number of points, and new handles reach the new points.
template <class Chain>
void HandlesSurviveNodeCommands() {
  Chain pl;
  AddAll(pl, {{0, 0}, {10, 0}});
  std::vector<TPointRef> h;
  pl.AddPoints(h);
  for (int i = 0; i < 8; ++i) pl.AddPoint({float(i), 1});  // the block moves
  ASSERT_EQ(h.size(), 2u);
  EXPECT_FALSE(h[1]);
  EXPECT_EQ(h[1].Get(), nullptr);
  EXPECT_EQ(h[1].Index(), 1);  // which point it meant is still known

  const auto fresh = [&] {
    h.clear();
    pl.AddPoints(h);
    return h.size();
  };
  ASSERT_EQ(fresh(), 10u);
  *h[9].Get() = {90, 9};
  EXPECT_EQ(pl.Points[9], (TFloatPoint{90, 9}));
  pl.Points.insert(1, {5, 0});  // new node between the first two
  EXPECT_FALSE(h[0]);
  EXPECT_FALSE(h[9]);
  ASSERT_EQ(fresh(), 11u);
  EXPECT_EQ(*h[1].Get(), (TFloatPoint{5, 0}));
  EXPECT_EQ(*h[10].Get(), (TFloatPoint{90, 9}));
  pl.Points.erase(10);  // delete the node whose handle is held
  EXPECT_FALSE(h[10]);
  EXPECT_FALSE(h[0]);
  ASSERT_EQ(fresh(), 10u);
  pl.Points.erase(10);  // nothing to delete: the handles stay
  EXPECT_TRUE(h[9]);

  // Reading a record into the element appends points.
  vcl::TMemoryStream s;
  pl.SaveToStream(s);
  s.SetPosition(0);
  pl.LoadFromStream(s);
  EXPECT_FALSE(h[0]);
  ASSERT_EQ(fresh(), 20u);

  // A copy of a handle outlives its element and reaches nothing.
  TPointRef kept = h[3];
  {
    auto dying = std::make_unique<Chain>();
    AddAll(*dying, {{1, 1}});
    std::vector<TPointRef> d;
    dying->AddPoints(d);
    kept = d[0];
    EXPECT_TRUE(kept);
  }
  EXPECT_FALSE(kept);
  EXPECT_EQ(kept.Get(), nullptr);
}

TEST(Polyline, HandlesGoStaleWhenNodesAreInsertedOrDeletedAndWhenTheChainDies) {
  HandlesSurviveNodeCommands<TPolyline>();
  HandlesSurviveNodeCommands<TPolygon>();
}

TEST(Polyline, HandlesStayLiveThroughTransformsAndTransformsReachEveryPoint) {
  TPolyline pl;
  AddAll(pl, {{10, 20}, {30, 40}});
  std::vector<TPointRef> refs;
  pl.AddPoints(refs);
  ASSERT_EQ(refs.size(), 2u);
  // Editing moves the points through their handles; transforms keep the handles live.
  pl.MoveBy({1, 1});
  pl.Rotate90({0, 0});
  pl.Scale({0, 0}, 2, 2);
  pl.MirrorH({0, 0});
  pl.PointsChanged();
  ASSERT_TRUE(refs[1]);
  *refs[1].Get() = {35, 45};
  EXPECT_EQ(pl.Points[1], (TFloatPoint{35, 45}));
  EXPECT_EQ(refs[0].Get(), &pl.Points[0]);
  EXPECT_EQ(refs[1].Index(), 1);

  TPolyline q;
  AddAll(q, {{10, 20}, {30.25f, -40}});
  for (int i = 0; i < 4; ++i) q.Rotate90({7, 3});
  EXPECT_EQ(q.Points[1], (TFloatPoint{30.25f, -40}));
  q.MirrorH({0, 0});
  q.MirrorV({0, 0});
  q.MoveBy({1, 1});
  q.Scale({0, 0}, 2, 2);
  EXPECT_EQ(q.Points[0], (TFloatPoint{-18, -38}));
  EXPECT_EQ(q.GetRefPoint(), (TFloatPoint{-18, -38}));
  Recorder r(1.0);
  EXPECT_EQ(q.GetBounds(r.canvas), (TFloatRect{-58.5f, -38, -18, 82}));
  EXPECT_TRUE(q.HasPoint({-58.4f, 82.3f}));
  EXPECT_FALSE(q.HasPoint({-58, 83}));
}

}  // namespace
}  // namespace tarvo

namespace tarvo {
namespace {

// The hit test skips what cannot be hit, but answers as the whole region does, at every pixel
// around chains of every shape, pen and mapping (mirrored axes and a moved origin included).
TEST(PolylineHitTest, AnswersAsTheRegionEverywhere) {
  struct Mapping {
    double zoom;
    gdi::Point origin;
    bool mirrored;
  } mappings[] = {
      {0.5, {0, 0}, false}, {0.2, {3, -7}, false}, {0.8, {-40, 25}, true}, {0.1, {5, 5}, true}};
  struct Shape {
    std::vector<TFloatPoint> points;
    std::int32_t pen;
  } shapes[] = {
      {{{10, 10}}, 2},                                          // one point: its anchor only
      {{{10, 10}, {60, 40}}, 5},                                // odd pen: 5 / 2 rounds to 2
      {{{60, 10}, {10, 40}, {40, 60}, {70, 20}}, 3},            // every direction
      {{{20, 20}, {20, 20}, {50, 20}, {50, 55}, {15, 50}}, 0},  // a repeated point
      {{{-5, 30}, {35, -5}, {75, 30}, {35, 70}, {12.5f, 12.5f}}, 11},
  };
  for (const Mapping& m : mappings) {
    Recorder r(m.zoom, m.origin);
    if (m.mirrored) {
      r.canvas.SetViewportExt(-std::lrint(1000 * m.zoom), std::lrint(1000 * m.zoom));
      r.canvas.SetViewportOrg(300, m.origin.y);
    }
    for (const Shape& s : shapes) {
      TPolyline pl;
      TPolygon open, filled;
      filled.NoFill = false;
      for (TElement* e : std::initializer_list<TElement*>{&pl, &open, &filled}) {
        auto& chain = static_cast<TPointChain&>(*e);
        for (TFloatPoint p : s.points) chain.AddPoint(p);
        chain.PenWidth = s.pen;
        const gdi::Region region = chain.GetRegion(r.canvas);
        const gdi::Rect box = NormalizeRect(chain.GetDeviceRect(r.canvas));
        int hits = 0;
        // Every other row and column: a band edge one pixel off still shows on every line.
        for (int y = box.top - 3; y <= box.bottom + 3; y += 2)
          for (int x = box.left - 3; x <= box.right + 3; x += 2) {
            const bool hit = chain.HitTest(r.canvas, x, y);
            hits += hit;
            ASSERT_EQ(hit, region.Contains(x, y))
                << "kind " << int(chain.Kind) << " fill " << !chain.NoFill << " pen " << s.pen
                << " zoom " << m.zoom << " at " << x << "," << y;
          }
        EXPECT_GT(hits, 0);
      }
    }
  }
}

}  // namespace
}  // namespace tarvo
