/*
 * Checks the page's size, its mapping between drawing units and pixels, and its painting on screen
 * and printer. Ten drawing units are one millimetre, and zoom is pixels per unit. Screen tests set
 * the zoom and fill the element list, then call Repaint and read pixels from the back buffer;
 * after a direct change to the editor's fields that call is needed before the picture follows.
 * Grid and print tests draw on a recording device and inspect the operations it collected.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <cmath>
#include <limits>

#include "drawing/editor/editor.h"
#include "drawing/model/globals.h"
#include "editor_fixture.h"
#include "platform/gdi/recording.h"
#include "platform/vcl/scrollbox.h"

namespace tarvo {
namespace {

using test::MakeLine;
using test::MakeRect;
using test::PixelAt;
using test::Rgb;

TEST(EditorPage, StartsAsAnA4LandscapePageAtZoomOneFifth) {
  // Printing is a global; it is set here to show that creating an editor switches it off again.
  Printing = true;
  TEditor e;
  EXPECT_FALSE(Printing);
  EXPECT_EQ(e.PageWidth, 297);
  EXPECT_EQ(e.PageHeight, 210);
  EXPECT_EQ(e.PaperFormat, 2);
  EXPECT_FALSE(e.Portrait);
  EXPECT_FLOAT_EQ(e.Zoom, 0.2f);
  // 297 mm are 2970 units, and 2970 * 0.2 = 594 pixels; the height is 2100 * 0.2 = 420.
  EXPECT_EQ(e.Width(), 594);
  EXPECT_EQ(e.Height(), 420);
  // Indices of nodes and handles start at 0, so -1 stands for none grabbed.
  EXPECT_EQ(e.GrabbedNode, -1);
  EXPECT_EQ(e.GrabbedHandle, -1);
  EXPECT_EQ(e.Grid, 10);
  EXPECT_TRUE(e.GridVisible);
  EXPECT_EQ(e.UndoLimit, 30);
  EXPECT_TRUE(e.ResetTextDialog);
  EXPECT_EQ(e.NumberGrid, 100);
  EXPECT_EQ(e.PreviewPercent, 100);
  EXPECT_TRUE(e.PreviewFreeScale);
  EXPECT_EQ(e.GridColorIndex, 1);
  EXPECT_EQ(e.BackColorIndex, 0);
  EXPECT_EQ(e.PendingUndo->Size(), 0);
  EXPECT_TRUE(vcl::HasScreenCursor(crLupe));
  EXPECT_TRUE(vcl::HasScreenCursor(crVieleck));
}

TEST(EditorPage, ZoomSizesTheControlToThePageAndReportsNoCursor) {
  TEditor e;
  int reports = 0;
  gdi::Point reported;
  std::string texts;
  e.OnCursorStatus = [&](TEditor* sender, const std::string& x, const std::string& y,
                         const std::string& dx, const std::string& dy, float zoom, gdi::Point p) {
    EXPECT_EQ(sender, &e);
    EXPECT_FLOAT_EQ(zoom, 1.0f);
    texts = x + y + dx + dy;
    reported = p;
    ++reports;
  };
  e.SetZoom(1.0f);
  EXPECT_EQ(e.Width(), 2970);
  EXPECT_EQ(e.Height(), 2100);
  EXPECT_EQ(reports, 1);
  EXPECT_EQ(texts, "");
  // Empty texts and a point outside the page tell the receiver that there is a new zoom but no
  // mouse position.
  EXPECT_EQ(reported, (gdi::Point{-100, -100}));
}

TEST(EditorPage, MappingRoundTripsBetweenDrawingUnitsAndPixels) {
  TEditor e;
  for (float z : {0.2f, 0.5f, 1.0f, 2.5f}) {
    e.SetZoom(z);
    e.SetupCanvas();
    gdi::Canvas& c = e.Canvas();
    for (gdi::Point q : {gdi::Point{0, 0}, gdi::Point{1000, 700}, gdi::Point{2970, 2100}}) {
      const gdi::Point d = c.LPtoDP(q);
      // The canvas mapping and the editor's own conversion have to agree to the pixel, or elements
      // would be drawn in one place and hit in another.
      EXPECT_EQ(d, e.LogicalToClient({float(q.x), float(q.y)})) << z;
      const TFloatPoint back = e.ClientToLogical(d);
      // Rounding to a pixel loses at most half a pixel, which is 0.5 / z units: 2.5 units at zoom
      // 0.2, but 0.2 units at zoom 2.5.
      EXPECT_NEAR(back.x, q.x, 0.5 / z) << z;
      EXPECT_NEAR(back.y, q.y, 0.5 / z) << z;
    }
  }
  // Without rounding one way, half to even the other.
  e.SetZoom(0.5f);
  EXPECT_FLOAT_EQ(e.ClientToLogical({3, 1}).x, 6.0f);
  EXPECT_FLOAT_EQ(e.ClientToLogical({3, 1}).y, 2.0f);
  // 5 * 0.5 = 2.5 goes down to 2 and 7 * 0.5 = 3.5 goes up to 4, each to the even neighbour.
  EXPECT_EQ(e.LogicalToClient({5.0f, 7.0f}), (gdi::Point{2, 4}));
}

TEST(EditorPage, BadValuesFromFilesLeaveAUsablePage) {
  struct Case {
    float zoom;
    std::int32_t grid, width, height;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  // Covers zero, negative, huge and non-finite zooms, grids of 0 and below, and page sides of 0,
  // below 0 and so large that ten units per millimetre no longer fit into 32 bits.
  for (const Case& k :
       {Case{0, 10, 297, 210}, Case{nan, 10, 297, 210}, Case{inf, 0, 297, 210}, Case{-3, -5, 0, 0},
        Case{1e30f, 10, 297, 210}, Case{0.5f, 10, 2000000000, -7}}) {
    TEditor e;
    e.Grid = k.grid;
    e.PageWidth = k.width;
    e.PageHeight = k.height;
    e.SetZoom(k.zoom);
    // A NaN passes through plain comparisons as false, so the finite check comes before the two
    // limits.
    EXPECT_TRUE(std::isfinite(e.Zoom));
    EXPECT_GE(e.Zoom, MinZoom);
    EXPECT_LE(e.Zoom, e.MaxZoom());
    EXPECT_GE(e.Width(), 1);
    EXPECT_LE(e.Width(), 40000);
    // The grid in use is at least 1 even when the stored one is 0 or -5. Snapping divides by a
    // spacing and drawing advances by it, so neither could work with those values.
    EXPECT_GE(e.UsedGrid(), 1);
    e.Elements.push_back(MakeLine(10, 10, 100, 100));
    e.Repaint();  // ends, and draws
    const TFloatPoint p = e.ClientToLogical({10, 10});
    EXPECT_TRUE(std::isfinite(p.x));
    EXPECT_TRUE(std::isfinite(e.SnapToGrid({15, 25}).x));
    // The stored values stay as they were read.
    EXPECT_EQ(e.Grid, k.grid);
    EXPECT_EQ(e.PageWidth, k.width);
  }
}

TEST(EditorPage, InAScrolledHostDevicePixelsAreThoseOfItsClientArea) {
  vcl::TScrollBoxEx box;
  box.resize(400, 300);
  box.show();
  // The client area is the parent widget and deletes the editor, so the test does not.
  auto* e = new TEditor(box.ClientArea());
  e->SetZoom(1.0f);
  EXPECT_EQ(box.HorzRange(), 2970);
  box.SetHorzPosition(100);
  box.SetVertPosition(50);
  EXPECT_EQ(e->Left(), -100);
  EXPECT_EQ(e->Top(), -50);
  e->SetupCanvas();
  // The page is scrolled by (100, 50), so the drawing point (300, 200) lies at (200, 150) in the
  // visible area.
  EXPECT_EQ(e->Canvas().LPtoDP({300, 200}), (gdi::Point{200, 150}));
  e->Elements.push_back(MakeRect(300, 200, 400, 300, 0x0000FF));
  e->Repaint();
  // The back buffer covers the visible area and not the whole page. Its pixel (250, 200) therefore
  // shows the drawing point (350, 250), which is inside the rectangle.
  EXPECT_EQ(e->BackBuffer().size(), box.ClientArea()->size());
  EXPECT_EQ(PixelAt(*e, 250, 200), QColor(255, 0, 0));
  EXPECT_EQ(e->ElementAt({250, 200}), e->Elements[0].get());
  gdi::Point reported;
  e->OnCursorStatus = [&](TEditor*, const std::string&, const std::string&, const std::string&,
                          const std::string&, float, gdi::Point p) { reported = p; };
  e->ShowCoordinates({300, 200});  // client pixels
  // The position goes in relative to the page and comes out relative to the visible area, less the
  // scrolling of (100, 50).
  EXPECT_EQ(reported, (gdi::Point{200, 150}));
}

TEST(EditorPage, MaxZoomFollowsTheLargerPageSide) {
  TEditor e;
  EXPECT_FLOAT_EQ(e.MaxZoom(), 10.0f);
  e.SetZoom(50);
  EXPECT_FLOAT_EQ(e.Zoom, 10.0f);
  e.SetZoom(0.01f);
  EXPECT_FLOAT_EQ(e.Zoom, MinZoom);
}

// Grid lines lie at every multiple of the spacing but 0; the page background has entry 0.
TEST(EditorPaint, GridShowsFromFivePixelsOfSpacing) {
  const QColor grid = Rgb(DefaultScreenPalette()[1]);
  const QColor back = Rgb(DefaultScreenPalette()[0]);
  TEditor e;
  e.SetZoom(0.5f);
  e.Repaint();
  // A grid of 10 units at zoom 0.5 gives a line every 5 pixels. The other coordinate is 3, between
  // two lines, so that only one direction is tested at a time.
  EXPECT_EQ(PixelAt(e, 5, 3), grid);
  EXPECT_EQ(PixelAt(e, 10, 3), grid);
  EXPECT_EQ(PixelAt(e, 3, 5), grid);
  EXPECT_EQ(PixelAt(e, 7, 3), back);
  EXPECT_EQ(PixelAt(e, 0, 3), back);  // no line at 0
  // 10 * 0.45 = 4.5 pixels is under the limit of 5, so the grid is left out entirely.
  e.SetZoom(0.45f);
  e.Repaint();
  for (int x = 0; x < 20; ++x) EXPECT_EQ(PixelAt(e, x, 3), back) << x;
  // A wider spacing shows at the smaller zoom.
  e.Grid = 20;
  e.Repaint();
  // 20 * 0.45 = 9, so the first line is at pixel 9.
  EXPECT_EQ(PixelAt(e, 9, 3), grid);
  e.GridContrast = true;
  e.Repaint();
  EXPECT_EQ(PixelAt(e, 9, 3), QColor(0xC0, 0xC0, 0xC0));
  e.GridVisible = false;
  e.Repaint();
  EXPECT_EQ(PixelAt(e, 9, 3), back);
}

TEST(EditorPaint, GridEndsWithTheFirstLineBeyondThePage) {
  // The device is far larger than the page, so the grid ends because of the page size and not at
  // the edge of the device.
  gdi::RecordingDevice dev({4000, 4000}, 32);
  gdi::Canvas c(dev);
  TEditor e;
  e.PageWidth = 10;  // mm
  e.PageHeight = 5;
  e.SetZoom(1.0f);
  c.SetMapMode(gdi::MM_TEXT);
  e.DrawGrid(c);
  std::vector<int> xs;
  for (const auto* r : dev.Of(gdi::RecordingDevice::Op::FillRect)) {
    // Lines are recorded as filled rectangles in both directions; a width of 1 picks out the
    // vertical ones.
    if (r->rect.Width() == 1) xs.push_back(r->rect.left);
  }
  // 1 mm spacing: lines at 1 .. 10 mm and the first one beyond, 11 mm.
  ASSERT_EQ(xs.size(), 11u);
  EXPECT_EQ(xs.front(), 10);
  EXPECT_EQ(xs.back(), 110);
}

TEST(EditorPaint, ElementsOfTheCurrentLayerShowAndTheOneUnderConstructionDoesNot) {
  TEditor e;
  e.GridVisible = false;
  e.SetZoom(1.0f);
  const QColor back = Rgb(DefaultScreenPalette()[0]);
  // Colours have red in the low byte, so 0x0000FF is red and 0xFF0000 is blue.
  e.Elements.push_back(MakeRect(100, 100, 200, 200, 0x0000FF));  // red
  auto bg = MakeRect(300, 100, 400, 200, 0xFF0000);              // blue
  bg->SetBackground(true);
  e.Elements.push_back(std::move(bg));
  e.Elements.push_back(MakeRect(500, 100, 600, 200, 0x00FF00));
  // While an element is being created, the last one in the list counts as unfinished and is left
  // out of the painting; here that is the green rectangle.
  e.Creating = true;
  e.Repaint();
  EXPECT_EQ(PixelAt(e, 150, 150), QColor(255, 0, 0));
  EXPECT_EQ(PixelAt(e, 350, 150), QColor(0, 0, 255));
  EXPECT_EQ(PixelAt(e, 550, 150), back);
  e.Creating = false;
  // In background mode the foreground elements disappear, whereas in normal mode both layers are
  // seen.
  e.BackgroundMode = true;
  e.Repaint();
  EXPECT_EQ(PixelAt(e, 150, 150), back);
  EXPECT_EQ(PixelAt(e, 350, 150), QColor(0, 0, 255));
  EXPECT_EQ(PixelAt(e, 550, 150), back);
}

TEST(EditorPaint, GuidesAndFrameAreDrawnOverTheElements) {
  TEditor e;
  e.GridVisible = false;
  e.SetZoom(1.0f);
  e.Elements.push_back(MakeRect(100, 100, 300, 300, 0x0000FF));
  THilfslinieV v;
  v.Position = 200;
  e.VGuides.push_back(v);
  e.Repaint();
  // The guide at 200 crosses the rectangle, so its pixel must differ from red, while the one at
  // 150 next to it stays red.
  EXPECT_NE(PixelAt(e, 200, 150), QColor(255, 0, 0));
  EXPECT_EQ(PixelAt(e, 150, 150), QColor(255, 0, 0));
  e.Elements[0]->SetSelected(true);
  e.ShowSelectionFrame();
  EXPECT_TRUE(e.FrameShown);
  const gdi::Rect h = e.Sizer.HandleRect(e.Canvas(), 0);
  // Two pixels in from the corner lies within the handle, so the same spot can be compared after
  // hiding the frame.
  const QColor handle = PixelAt(e, h.left + 2, h.top + 2);
  e.HideSelectionFrame();
  EXPECT_FALSE(e.FrameShown);
  EXPECT_NE(PixelAt(e, h.left + 2, h.top + 2), handle);
}

// Drawing outside a paint goes into the back buffer at once; not-xor twice leaves it as it was.
TEST(EditorPaint, FeedbackDrawnOutsideAPaintStaysInTheBackBuffer) {
  TEditor e;
  e.SetZoom(1.0f);
  e.Elements.push_back(MakeRect(100, 100, 300, 300, 0x0000FF));
  e.Repaint();
  // A copy with its own pixels, so later drawing into the buffer cannot change it.
  const QImage before = e.BackBuffer().copy();
  const auto outline = [&] {
    gdi::Canvas& c = e.Canvas();
    c.SetMapMode(gdi::MM_TEXT);
    // Not-xor with a black pen inverts what is there, for example 200 becomes 55. A second pass
    // inverts it back, so the outline can be erased without a repaint.
    c.pen = {0, 0, gdi::psSolid, gdi::pmNotXor};
    c.brush.style = gdi::bsClear;
    c.Rectangle(50, 50, 250, 250);
  };
  outline();
  EXPECT_NE(e.BackBuffer(), before);
  const QColor was(before.pixel(50, 150));
  EXPECT_EQ(PixelAt(e, 50, 150), QColor(255 - was.red(), 255 - was.green(), 255 - was.blue()));
  // The widget shows the buffer as it is when it paints.
  const QImage shown = e.grab().toImage().convertToFormat(QImage::Format_RGB32);
  // Painting the widget must not redraw the page, or the outline would be missing from the grabbed
  // picture.
  EXPECT_EQ(QColor(shown.pixel(50, 150)), PixelAt(e, 50, 150));
  EXPECT_NE(QColor(shown.pixel(50, 150)), QColor(before.pixel(50, 150)));
  outline();
  EXPECT_EQ(e.BackBuffer(), before);
}

TEST(EditorPaint, OnlyTheInvalidPartIsRepainted) {
  TEditor e;
  e.GridVisible = false;
  e.SetZoom(1.0f);
  e.Repaint();
  e.Elements.push_back(MakeRect(100, 100, 300, 300, 0x0000FF));
  // The element was added without a repaint. Only its part up to 200 is invalid, so the pixel at
  // (250, 250) keeps the old picture until the whole element is invalidated.
  e.InvalidateRect({0, 0, 200, 200});
  e.Update();
  EXPECT_EQ(PixelAt(e, 150, 150), QColor(255, 0, 0));
  EXPECT_NE(PixelAt(e, 250, 250), QColor(255, 0, 0));
  e.InvalidateElement(*e.Elements[0]);
  e.Update();
  EXPECT_EQ(PixelAt(e, 250, 250), QColor(255, 0, 0));
}

TEST(EditorHitTest, TheTopmostElementOfTheCurrentLayerIsFound) {
  TEditor e;
  e.SetZoom(1.0f);
  e.Elements.push_back(MakeRect(100, 100, 300, 300));
  e.Elements.push_back(MakeRect(200, 200, 400, 400));
  auto bg = MakeRect(0, 0, 1000, 1000);
  bg->SetBackground(true);
  // The background rectangle comes last and covers both others. It would win at each of these
  // points if the search went by order alone and not by layer.
  e.Elements.push_back(std::move(bg));
  EXPECT_EQ(e.ElementAt({250, 250}), e.Elements[1].get());
  EXPECT_EQ(e.ElementAt({150, 150}), e.Elements[0].get());
  EXPECT_EQ(e.ElementAt({900, 900}), nullptr);
  e.BackgroundMode = true;
  EXPECT_EQ(e.ElementAt({250, 250}), e.Elements[2].get());
}

TEST(EditorPrint, PrintingDrawsBothLayersAndNoOverlays) {
  TEditor e;
  e.Elements.push_back(MakeLine(0, 0, 100, 0));
  auto bg = MakeLine(0, 50, 100, 50);
  bg->SetBackground(true);
  e.Elements.push_back(std::move(bg));
  e.Creating = true;  // printing still draws every element
  // Background mode hides the foreground on screen, but the print has to contain both lines.
  e.BackgroundMode = true;
  e.Elements[0]->SetSelected(true);
  e.FrameShown = true;
  e.CrossHair.Shown = true;
  THilfslinieV v;
  e.VGuides.push_back(v);

  gdi::RecordingDevice dev({5000, 3500}, 24);
  gdi::Canvas c(dev);
  e.PaintToPrinter(c, {100, 200}, 2.0f, 2.0f, {10, 20}, false);
  EXPECT_FALSE(Printing);
  // The canvas is the caller's, so the editor must not keep a pointer to it after the print.
  EXPECT_EQ(e.PrintCanvas, nullptr);
  const auto lines = dev.Of(gdi::RecordingDevice::Op::Line);
  ASSERT_EQ(lines.size(), 2u);
  // Drawing unit 100 lies 200 dots right of the origin, which is moved back by the offset.
  EXPECT_EQ(lines[0]->points[0], (gdi::Point{90, 180}));
  EXPECT_EQ(lines[0]->points[1], (gdi::Point{290, 180}));
  // The origin (100, 200) less the offset (10, 20) is (90, 180). The second line lies at y = 50,
  // which twice enlarged adds 100 and gives 280.
  EXPECT_EQ(lines[1]->points[0], (gdi::Point{90, 280}));
  EXPECT_TRUE(dev.Of(gdi::RecordingDevice::Op::Rectangle).empty());

  // Empties the record, so the counts below concern the second print alone.
  dev.Clear();
  e.PaintToPrinter(c, {0, 0}, 1.0f, 1.0f, {0, 0}, true);
  const auto fills = dev.Of(gdi::RecordingDevice::Op::FillRect);
  ASSERT_EQ(fills.size(), 1u);
  // The last argument adds a filled page and a dotted border around it. At scale 1 the fill is the
  // whole page, 297 by 210 mm in tenths.
  EXPECT_EQ(fills[0]->rect, (gdi::Rect{0, 0, 2970, 2100}));
  EXPECT_EQ(fills[0]->state.brush.color, DefaultScreenPalette()[1]);
  const auto frames = dev.Of(gdi::RecordingDevice::Op::Rectangle);
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames[0]->state.pen.style, gdi::psDot);
  EXPECT_EQ(frames[0]->state.brush.style, gdi::bsClear);
}

}  // namespace
}  // namespace tarvo
