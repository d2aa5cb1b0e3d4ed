/*
 * Checks the editing overlays drawn on top of a page: resize handles, vertex handles, guide lines,
 * the reference marker and the inverted drag feedback. Page joins an image, a raster device and a
 * canvas under one fixed mapping, and its Lx and Ly turn wanted device pixels into logical
 * coordinates, so expected results can be written in pixels. The tests place an overlay in logical
 * units, then ask it for rectangles and hits, or draw it and read the pixels back. The reference
 * marker leaves the canvas in pixel mapping, so its test calls Remap before drawing again.
 */
#include "drawing/model/overlays.h"

#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "drawing/model/element.h"
#include "drawing/model/polyline.h"
#include "platform/gdi/raster.h"
#include "tests/drawing/model/test_canvas.h"

namespace tarvo {
namespace {

struct Page {
  explicit Page(int bits = 32)
      : image(400, 300, QImage::Format_RGB32), device(image), canvas(device) {
    // A QImage built from a size alone has undefined pixels, so this fill gives the pixel checks a
    // known white ground.
    image.fill(Qt::white);
    // Only the depth reported by the device varies. The image stays RGB32, so pixels compare the
    // same way at every depth.
    device.SetBitsPerPixel(bits);
    Remap();
  }
  // Logical x 300 becomes 300 * 0.5 - 50 = device 100, and Lx(100) gives 300 back.
  void Remap() { test::SetZoom(canvas, 0.5, {-50, 20}); }
  // Device (dx, dy) under this mapping is logical (2 (dx + 50), 2 (dy - 20)).
  static float Lx(int dx) { return 2.0f * (dx + 50); }
  static float Ly(int dy) { return 2.0f * (dy - 20); }
  QRgb At(int x, int y) const { return image.pixel(x, y); }

  // Keep this order: members are initialised as declared, the device is built on the image and the
  // canvas on the device.
  QImage image;
  gdi::RasterDevice device;
  gdi::Canvas canvas;
};

// ---- TSizer ----

TSizer SizerOver(int dx1, int dy1, int dx2, int dy2) {
  TSizer s;
  // The corners are not sorted here, which lets a test pass a frame whose right edge lies left of
  // its left edge.
  s.Frame = {Page::Lx(dx1), Page::Ly(dy1), Page::Lx(dx2), Page::Ly(dy2)};
  return s;
}

// Each square is 8 pixels wide. For the corner at 200 its centre lies 8 pixels out, at 192, so it
// spans 188 to 196 and leaves a gap of 4 to the frame. Middle handles centre on 200 + 100 / 2 =
// 250.
TEST(Sizer, HandlesSitTwiceTheirHalfSideOutsideTheFrameClockwiseFromTopLeft) {
  Page page;
  const TSizer sizer = SizerOver(200, 200, 300, 300);
  const gdi::Rect expected[8] = {
      {188, 188, 196, 196}, {246, 188, 254, 196}, {304, 188, 312, 196}, {304, 246, 312, 254},
      {304, 304, 312, 312}, {246, 304, 254, 312}, {188, 304, 196, 312}, {188, 246, 196, 254},
  };
  for (int i = 0; i < 8; ++i) EXPECT_EQ(sizer.HandleRect(page.canvas, i), expected[i]) << i;
  EXPECT_EQ(sizer.HandleAt(page.canvas, 188, 188), 0);
  EXPECT_EQ(sizer.HandleAt(page.canvas, 195, 195), 0);
  EXPECT_EQ(sizer.HandleAt(page.canvas, 196, 196), -1);  // right and bottom exclusive
  EXPECT_EQ(sizer.HandleAt(page.canvas, 250, 190), 1);
  EXPECT_EQ(sizer.HandleAt(page.canvas, 311, 311), 4);
  EXPECT_EQ(sizer.HandleAt(page.canvas, 250, 250), -1);  // inside the frame
}

TEST(Sizer, HalfSizesAreWholePixelsTowardZero) {
  Page page;
  // 101 pixels wide: the middle handles sit 50 pixels in, not 51.
  const TSizer sizer = SizerOver(200, 200, 301, 303);
  // The width 101 / 2 gives 50, so the square starts at 200 + 50 - 4 = 246. The height 103 / 2
  // gives 51, which puts handle 3 at 247.
  EXPECT_EQ(sizer.HandleRect(page.canvas, 1), (gdi::Rect{246, 188, 254, 196}));
  EXPECT_EQ(sizer.HandleRect(page.canvas, 3), (gdi::Rect{305, 247, 313, 255}));
}

TEST(Sizer, WhereHandlesOverlapTheHigherIndexWins) {
  Page page;
  // A frame of no size: neighbouring handles touch, each pixel belongs to the square drawn on it.
  TSizer point = SizerOver(100, 100, 100, 100);
  // Handle 0 covers x 88 to 95 and handle 1 starts at 96, so these two neighbouring pixels belong
  // to different handles.
  EXPECT_EQ(point.HandleAt(page.canvas, 95, 92), 0);
  EXPECT_EQ(point.HandleAt(page.canvas, 96, 92), 1);
  EXPECT_EQ(point.HandleAt(page.canvas, 92, 96), 7);
  // A frame whose corners came in the wrong order: the squares overlap.
  TSizer reversed = SizerOver(100, 100, 96, 96);
  // The width is -4, so the middle is 100 - 2 = 98 and handle 1 starts at 94. Handle 0 still ends
  // at 96, which leaves columns 94 and 95 shared.
  ASSERT_EQ(reversed.HandleRect(page.canvas, 1), (gdi::Rect{94, 88, 102, 96}));
  EXPECT_EQ(reversed.HandleAt(page.canvas, 95, 90), 1);   // in 0 and 1
  EXPECT_EQ(reversed.HandleAt(page.canvas, 101, 90), 2);  // in 1 and 2
  EXPECT_EQ(reversed.HandleAt(page.canvas, 90, 95), 7);   // in 0 and 7
}

TEST(Sizer, AnchorIsTheOppositeFramePointWithHalfSizesRoundedToEven) {
  TSizer sizer;
  sizer.Frame = {10, 20, 31, 40};  // half width 10.5 rounds to 10, half height 10
  const TFloatPoint expected[8] = {{31, 40}, {20, 40}, {10, 40}, {10, 30},
                                   {10, 20}, {20, 20}, {31, 20}, {31, 30}};
  // The anchor is the point facing the dragged handle: handle 0 at the top left gives the bottom
  // right corner, and handle 1 gives the middle of the bottom edge, 10 + 10 = 20.
  for (int i = 0; i < 8; ++i) EXPECT_EQ(sizer.AnchorPoint(i), expected[i]) << i;
  sizer.Frame = {0, 0, 23, 5};  // 11.5 rounds to 12, 2.5 to 2
  EXPECT_EQ(sizer.AnchorPoint(5), (TFloatPoint{12, 0}));
  EXPECT_EQ(sizer.AnchorPoint(3), (TFloatPoint{0, 2}));
}

TEST(Sizer, DrawsBlackSquaresOnTheirDevicePixelsAndMapsBack) {
  Page page;
  // The handles have a white outline, which could not be told from the page's usual white ground.
  page.image.fill(Qt::gray);
  const QRgb gray = QColor(Qt::gray).rgb();
  const TSizer sizer = SizerOver(200, 200, 300, 300);
  page.canvas.pen.mode = gdi::pmCopy;
  sizer.Draw(page.canvas);
  EXPECT_EQ(page.canvas.GetMapMode(), gdi::MM_ISOTROPIC);
  EXPECT_EQ(page.At(192, 192), qRgb(0, 0, 0));        // inside handle 0
  EXPECT_EQ(page.At(188, 188), qRgb(255, 255, 255));  // its white outline
  EXPECT_EQ(page.At(250, 192), qRgb(0, 0, 0));        // handle 1
  EXPECT_EQ(page.At(308, 250), qRgb(0, 0, 0));        // handle 3
  EXPECT_EQ(page.At(187, 192), gray);
  EXPECT_EQ(page.At(250, 250), gray);

  // This needs the logical mapping still in place after Draw, as the map mode check above
  // confirms. Handle 0 then grows from 188..196 to 187..197, with the right edge exclusive.
  const gdi::Region region = sizer.GetRegion(page.canvas);
  EXPECT_TRUE(region.Contains(187, 187));  // grown by one pixel
  EXPECT_TRUE(region.Contains(196, 196));
  EXPECT_FALSE(region.Contains(197, 197));
  EXPECT_FALSE(region.Contains(250, 250));
}

// ---- TChanger ----

// An element with a few editable points, to see where the changer's handles come from.
class PointsElement : public TElement {
 public:
  PointsElement() : TElement(ekPolyline) {}
  TPointList points;
  gdi::Region GetRegion(gdi::Canvas&) override { return {}; }
  void Draw(gdi::Canvas&) override {}
  void MoveBy(TFloatPoint) override {}
  TFloatRect GetBounds(gdi::Canvas&) override { return {}; }
  gdi::Rect GetDeviceRect(gdi::Canvas&) override { return {}; }
  // Hands out references to the points themselves, so a write through the changer lands in this
  // element.
  void AddPoints(std::vector<TPointRef>& list) override { points.AddRefs(list); }
  void Scale(TFloatPoint, float, float) override {}
  void Rotate90(TFloatPoint) override {}
  void MirrorH(TFloatPoint) override {}
  void MirrorV(TFloatPoint) override {}
  void SaveToStream(vcl::TStream&) override {}
  void LoadFromStream(vcl::TStream&) override {}
  TFloatPoint GetRefPoint() override { return {}; }
};

TEST(Changer, HoldsThePointsOfOneElementUntilCleared) {
  PointsElement a, b;
  a.points = {{1, 2}, {3, 4}};
  TChanger changer;
  changer.SetElement(&a);
  ASSERT_EQ(changer.Points().size(), 2u);
  // The addresses must match, not just the values: a copy of the point would pass a value check,
  // but dragging it would not move the element.
  EXPECT_EQ(changer.Points()[1].Get(), &a.points[1]);
  EXPECT_EQ(changer.Point(1), &a.points[1]);
  EXPECT_EQ(changer.Point(2), nullptr);
  EXPECT_TRUE(changer.IsFor(&a));
  EXPECT_FALSE(changer.IsFor(&b));
  EXPECT_FALSE(changer.IsFor(nullptr));

  changer.SetElement(&b);  // no editable points: nothing held, no trace of a
  EXPECT_TRUE(changer.Points().empty());
  EXPECT_FALSE(changer.IsFor(&a));

  changer.SetElement(&a);
  changer.Clear();
  EXPECT_TRUE(changer.Points().empty());
  EXPECT_FALSE(changer.IsFor(&a));
  EXPECT_EQ(changer.Element(), nullptr);
}

TEST(Changer, SquaresAroundThePointsHitTheHighestIndex) {
  Page page;
  PointsElement e;
  e.points = {{Page::Lx(100), Page::Ly(100)},
              {Page::Lx(104), Page::Ly(100)},
              {Page::Lx(200), Page::Ly(150)}};
  TChanger changer;
  // With no element set, queries must give empty answers, since the editor can ask before anything
  // is selected.
  EXPECT_TRUE(changer.GetRegion(page.canvas).IsEmpty());
  EXPECT_EQ(changer.VertexAt(page.canvas, 100, 100), -1);

  changer.SetElement(&e);
  EXPECT_EQ(changer.HandleRect(page.canvas, 0), (gdi::Rect{96, 96, 104, 104}));
  EXPECT_EQ(changer.VertexAt(page.canvas, 99, 100), 0);
  // Handle 0 spans x 96 to 103 and handle 1 spans 100 to 107, so 101 lies in both and the later
  // point wins.
  EXPECT_EQ(changer.VertexAt(page.canvas, 101, 100), 1);  // in 0 and 1
  EXPECT_EQ(changer.VertexAt(page.canvas, 196, 146), 2);
  EXPECT_EQ(changer.VertexAt(page.canvas, 204, 150), -1);

  // Moving a point through its handle moves the square.
  changer.Point(2)->x = Page::Lx(250);
  // The square is worked out from the point's present position on each call; SetElement is not
  // needed after a drag.
  EXPECT_EQ(changer.VertexAt(page.canvas, 250, 150), 2);

  const gdi::Region region = changer.GetRegion(page.canvas);
  EXPECT_TRUE(region.Contains(96, 96));
  // Handle 1 ends at 108, exclusive. Unlike the sizer's region, this one is not grown by a pixel.
  EXPECT_TRUE(region.Contains(107, 103));
  EXPECT_FALSE(region.Contains(108, 100));
}

// The editor holds the handles while a node is inserted or deleted, or the element dies (undo,
// cut). The changer then shows, hits and reaches nothing until it is given the element again.
TEST(Changer, HandlesHeldAcrossNodeCommandsAndDeletionReachNothing) {
  Page page;
  auto pl = std::make_unique<TPolyline>();
  pl->AddPoint({Page::Lx(100), Page::Ly(100)});
  pl->AddPoint({Page::Lx(200), Page::Ly(100)});
  TChanger changer;
  changer.SetElement(pl.get());
  ASSERT_EQ(changer.VertexAt(page.canvas, 200, 100), 1);
  EXPECT_FALSE(changer.Stale());

  // Each insert at index 1 pushes the earlier ones back, so the old second point ends at index 9
  // and the first inserted one at index 8.
  for (int i = 0; i < 8; ++i) pl->Points.insert(1, {Page::Lx(150), Page::Ly(100 + i)});
  EXPECT_TRUE(changer.Stale());
  EXPECT_FALSE(changer.IsFor(pl.get()));
  // A stale changer still names its element, although IsFor denies it. That lets a caller tell
  // that the handles need refreshing.
  EXPECT_EQ(changer.Element(), pl.get());
  EXPECT_EQ(changer.Point(1), nullptr);
  EXPECT_EQ(changer.VertexAt(page.canvas, 200, 100), -1);
  EXPECT_TRUE(changer.HandleRect(page.canvas, 1).IsEmpty());
  EXPECT_TRUE(changer.GetRegion(page.canvas).IsEmpty());
  // A deep copy, so later drawing into page.image cannot alter the reference picture.
  const QImage before = page.image.copy();
  changer.Draw(page.canvas);
  EXPECT_EQ(page.image, before);

  changer.SetElement(pl.get());  // after the command the editor shows the new points
  ASSERT_EQ(changer.Points().size(), 10u);
  EXPECT_TRUE(changer.IsFor(pl.get()));
  EXPECT_EQ(changer.VertexAt(page.canvas, 200, 100), 9);
  // Removing the point makes the handles stale at once, so the old index 9 is not looked up in a
  // list that now has nine points.
  pl->Points.erase(9);
  EXPECT_EQ(changer.VertexAt(page.canvas, 200, 100), -1);

  changer.SetElement(pl.get());
  // The changer does not own the element. The calls below must get by without touching the freed
  // polyline.
  pl.reset();  // deleted while its handles are held
  EXPECT_TRUE(changer.Stale());
  EXPECT_EQ(changer.Point(0), nullptr);
  EXPECT_EQ(changer.VertexAt(page.canvas, 100, 100), -1);
  changer.Draw(page.canvas);
  EXPECT_TRUE(changer.GetRegion(page.canvas).IsEmpty());
}

TEST(Changer, DrawsWhiteSquaresWithBlackOutlinesInCopyMode) {
  Page page;
  page.image.fill(Qt::gray);
  PointsElement e;
  e.points = {{Page::Lx(100), Page::Ly(100)}};
  TChanger changer;
  changer.SetElement(&e);
  // Starts from the wrong pen mode on purpose: Draw has to switch to copy mode itself, or the
  // colours would mix with the gray.
  page.canvas.pen.mode = gdi::pmNotXor;
  changer.Draw(page.canvas);
  EXPECT_EQ(page.canvas.GetMapMode(), gdi::MM_ISOTROPIC);
  EXPECT_EQ(page.canvas.pen.mode, gdi::pmCopy);
  EXPECT_EQ(page.At(96, 96), qRgb(0, 0, 0));
  EXPECT_EQ(page.At(100, 100), qRgb(255, 255, 255));
  EXPECT_EQ(page.At(104, 100), QColor(Qt::gray).rgb());
}

// ---- Guides and the reference marker ----

TEST(Guides, NewGuideLiesAtFiftyMillimetres) {
  EXPECT_EQ(THilfslinieV().Position, 500.0f);
  EXPECT_EQ(THilfslinieV().PreviousPosition, 500.0f);
  EXPECT_EQ(THilfslinieH().Position, 500.0f);
  EXPECT_FALSE(THilfslinieH().Marked);
}

TEST(Guides, GrabbedWithinTwoPixelsAnywhereAlongTheLine) {
  Page page;
  THilfslinieV v;  // x 500 is device 200; y 0 to 10000 is device 20 to 5020
  THilfslinieH h;  // y 500 is device 270; x 0 to 10000 is device -50 to 4950
  // The line's pixel is 200, and two pixels on each side give 198 to 202, so the exclusive right
  // edge is 203.
  EXPECT_EQ(v.DeviceRect(page.canvas), (gdi::Rect{198, 20, 203, 5020}));
  EXPECT_EQ(h.DeviceRect(page.canvas), (gdi::Rect{-50, 268, 4950, 273}));
  struct Case {
    int x, y;
    bool v, h;
  } cases[] = {
      {200, 20, true, false},    {198, 150, true, false},  {202, 5019, true, false},
      {197, 150, false, false},  {203, 150, false, false}, {200, 19, false, false},
      {200, 5020, false, false}, {-50, 270, false, true},  {4949, 268, false, true},
      {10, 272, false, true},    {10, 267, false, false},  {10, 273, false, false},
      {200, 270, true, true},
  };
  // Both guides are asked about every point, so the cases also show that one guide does not answer
  // for the other. At (200, 270) they cross and both are hit.
  for (const Case& c : cases) {
    EXPECT_EQ(v.HitTest(page.canvas, c.x, c.y), c.v) << c.x << "," << c.y;
    EXPECT_EQ(h.HitTest(page.canvas, c.x, c.y), c.h) << c.x << "," << c.y;
  }
}

TEST(Guides, DrawBlueOrRedWhenMarked) {
  Page page;
  THilfslinieV v;
  // Draw uses Position, while DrawOutline uses PreviousPosition, so the two can show different
  // places during a drag.
  v.Position = Page::Lx(100);
  page.canvas.pen.mode = gdi::pmCopy;
  v.Draw(page.canvas);
  THilfslinieH h;
  h.Position = Page::Ly(200);
  h.Marked = true;
  h.Draw(page.canvas);
  // Dotted: of two neighbouring pixels along the line, one is drawn.
  const auto blue = qRgb(0, 0, 255), red = qRgb(255, 0, 0);
  EXPECT_TRUE(page.At(100, 50) == blue || page.At(100, 51) == blue);
  EXPECT_TRUE(page.At(300, 200) == red || page.At(301, 200) == red);
  EXPECT_EQ(page.At(101, 50), qRgb(255, 255, 255));
  EXPECT_EQ(page.canvas.pen.style, gdi::psSolid);
}

TEST(ReferenceMarker, GrabbedInItsTenByTenSquare) {
  Page page;
  TRPos marker({Page::Lx(100), Page::Ly(80)});
  EXPECT_EQ(marker.PreviousPosition, marker.Position);
  EXPECT_EQ(marker.DeviceRect(page.canvas), (gdi::Rect{95, 75, 105, 85}));
  struct Case {
    int x, y;
    bool hit;
  } cases[] = {{95, 75, true},   {104, 84, true},  {100, 80, true}, {94, 80, false},
               {105, 80, false}, {100, 74, false}, {100, 85, false}};
  for (const Case& c : cases) EXPECT_EQ(marker.HitTest(page.canvas, c.x, c.y), c.hit) << c.x;
}

TEST(ReferenceMarker, DrawsARedDiscAndLeavesPixelMapping) {
  Page page;
  TRPos marker({Page::Lx(100), Page::Ly(80)});
  marker.Draw(page.canvas);
  EXPECT_EQ(page.canvas.GetMapMode(), gdi::MM_TEXT);
  EXPECT_EQ(page.At(100, 80), qRgb(255, 0, 0));
  EXPECT_EQ(page.At(95, 75), qRgb(255, 255, 255));  // the corner is outside the disc

  // The drag mark erases itself.
  page.Remap();
  // Taken after the disc is drawn, so the outline must restore that picture and not a blank page.
  const QImage before = page.image.copy();
  marker.PreviousPosition = {Page::Lx(150), Page::Ly(120)};
  marker.DrawOutline(page.canvas);
  EXPECT_NE(page.image, before);
  page.Remap();
  // The mapping is set again before each outline, so both calls put PreviousPosition on the same
  // pixels, around device (150, 120).
  marker.DrawOutline(page.canvas);
  EXPECT_EQ(page.image, before);
  EXPECT_EQ(page.canvas.pen.mode, gdi::pmCopy);
}

// ---- Inverted feedback drawn twice leaves the picture as it was ----

// A picture with some of everything under the feedback.
void Scribble(Page& page) {
  // A flat ground with a varied row every seventh line, so that feedback crosses both plain and
  // changing colours.
  page.image.fill(QColor(250, 240, 200));
  for (int y = 0; y < page.image.height(); y += 7)
    for (int x = 0; x < page.image.width(); ++x)
      page.image.setPixel(x, y, qRgb(x & 0xFF, (x * y) & 0xFF, 60));
}

bool BytesEqual(const QImage& a, const QImage& b) {
  // The size test must come first, because std::equal reads as many bytes from b as a has.
  return a.sizeInBytes() == b.sizeInBytes() &&
         std::equal(a.constBits(), a.constBits() + a.sizeInBytes(), b.constBits());
}

// The parameter is the bits per pixel the device reports, which decides how the feedback is drawn.
class Feedback : public ::testing::TestWithParam<int> {};

TEST_P(Feedback, DrawnTwiceLeavesThePictureAsItWas) {
  Page page(GetParam());
  Scribble(page);
  const QImage before = page.image.copy();

  TSelector band;
  // The corners run from bottom right to top left, as when a user drags the band backwards.
  band.Frame = {Page::Lx(300), Page::Ly(250), Page::Lx(40), Page::Ly(30)};
  TSelector circle = band;
  circle.WithEllipse = true;
  TFadenkreuz cross;
  cross.Point = {Page::Lx(123), Page::Ly(77)};
  TFadenkreuz onPoint = cross;
  onPoint.OnElementPoint = true;
  THilfslinieV v;
  v.PreviousPosition = Page::Lx(210);
  THilfslinieH h;
  h.PreviousPosition = Page::Ly(111);
  h.Marked = true;

  struct Item {
    const char* name;
    std::function<void()> draw;
  } items[] = {
      {"rubber band", [&] { band.Draw(page.canvas); }},
      {"rubber band with ellipse", [&] { circle.Draw(page.canvas); }},
      {"cross-hair", [&] { cross.Draw(page.canvas); }},
      {"cross-hair on a point", [&] { onPoint.Draw(page.canvas); }},
      {"vertical guide outline", [&] { v.DrawOutline(page.canvas); }},
      {"horizontal guide outline", [&] { h.DrawOutline(page.canvas); }},
  };
  // All items share one reference picture and no Remap is called, so an item that leaves pixels
  // behind also fails those after it.
  for (const Item& item : items) {
    item.draw();
    // Without this check, an item that draws nothing would pass the comparison after the second
    // draw.
    EXPECT_FALSE(BytesEqual(page.image, before)) << item.name << " drew nothing";
    EXPECT_EQ(page.canvas.pen.mode, gdi::pmCopy) << item.name;
    item.draw();
    EXPECT_TRUE(BytesEqual(page.image, before)) << item.name;
  }
}

// 32 takes the not-xor way, while 8 and 4 take the inverting one.
INSTANTIATE_TEST_SUITE_P(Depths, Feedback, ::testing::Values(32, 8, 4));

TEST(FeedbackMode, InvertsBelowNineBitsPerPixelAndXorsAbove) {
  for (int bits : {32, 8}) {
    Page page(bits);
    page.image.fill(qRgb(255, 255, 255));
    TSelector band;
    band.Frame = {Page::Lx(40), Page::Ly(30), Page::Lx(300), Page::Ly(250)};
    band.Draw(page.canvas);
    // On white, not-xor leaves the pen's colour; inversion makes the pixel black.
    const QRgb expected = bits < 9 ? qRgb(0, 0, 0) : qRgb(0, 0, 0x80);
    // For the band's pen, not (0x000080 xor 0xFFFFFF) is 0x000080 again.
    EXPECT_TRUE(page.At(40, 30) == expected || page.At(41, 30) == expected) << bits;  // dotted

    TFadenkreuz cross;
    cross.Point = {Page::Lx(123), Page::Ly(77)};
    cross.Draw(page.canvas);
    const QRgb line = bits < 9 ? qRgb(0, 0, 0) : qRgb(0, 0, 255);
    // The cross-hair spans the whole 400 by 300 image: x 0 and 399 are its outer columns and y 299
    // its last row.
    EXPECT_EQ(page.At(0, 77), line) << bits;
    EXPECT_EQ(page.At(399, 77), line) << bits;
    EXPECT_EQ(page.At(123, 299), line) << bits;
  }
}

}  // namespace
}  // namespace tarvo
