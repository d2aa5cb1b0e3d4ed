/*
 * Checks how the editor turns raw points into snapped ones, and what it shows meanwhile: status
 * text, cursors, the cross hair and regular polygons. The tests call the editor's methods directly
 * on a plain TEditor, with no window events. Results depend on zoom, on the modifier keys held in
 * a KeyState and on variables outside the editor such as GridCapture, AngleCapture and
 * NPolygonCorners, so a test that changes one of these must mind what the next check expects.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "drawing/editor/editor.h"
#include "drawing/model/component.h"
#include "drawing/model/polyline.h"
#include "editor_fixture.h"

namespace tarvo {
namespace {

using test::KeyState;
using test::MakeLine;
using test::MakeRect;

TEST(EditorSnap, GridRoundsHalfToEvenUnlessShiftOrCaptureIsOff) {
  // The object is not passed to the editor, yet setting its shift or ctrl changes how the next
  // call behaves, so it must be alive while the editor is used.
  KeyState keys;
  TEditor e;
  struct Case {
    float in, out;
  };
  // With a spacing of 10, 15 is 1.5 steps and goes to 2, while 25 is 2.5 steps and also goes to 2;
  // both give 20. The value 3e9 is beyond a 32-bit integer and must come through unharmed.
  for (const Case& k : {Case{15, 20}, Case{25, 20}, Case{-15, -20}, Case{-25, -20}, Case{14, 10},
                        Case{0.4f, 0}, Case{3e9f, 3e9f}}) {
    EXPECT_FLOAT_EQ(e.SnapToGrid({k.in, k.in}).x, k.out) << k.in;
    EXPECT_FLOAT_EQ(e.SnapToGrid({k.in, k.in}).y, k.out) << k.in;
  }
  keys.shift = true;
  EXPECT_FLOAT_EQ(e.SnapToGrid({15, 25}).x, 15);
  keys.shift = false;
  GridCapture = false;
  EXPECT_FLOAT_EQ(e.SnapToGrid({15, 25}).y, 25);
  // Switched back on because the checks below need the grid again, and the variable outlives this
  // editor.
  GridCapture = true;
  e.Grid = 0;  // as a file may hold: used as 1
  EXPECT_FLOAT_EQ(e.SnapToGrid({2.5f, 3.5f}).x, 2);
  EXPECT_FLOAT_EQ(e.SnapToGrid({2.5f, 3.5f}).y, 4);
}

// The reach is measured in screen pixels, so the same distance in units may snap at one zoom and
// not at another. The result is the corrected movement: the left edge at 100 needs 3 to meet the
// guide at 103, the bottom edge at 150 needs 2 to meet 152.
TEST(EditorSnap, GuidesPullTheFrameEdgesWithinTwentyPixels) {
  KeyState keys;
  TEditor e;
  e.Sizer.Frame = {100, 100, 200, 150};
  THilfslinieV v;
  v.Position = 103;
  e.VGuides.push_back(v);
  THilfslinieH h;
  h.Position = 152;
  e.HGuides.push_back(h);
  e.SetZoom(5);  // 3 units = 15 pixels
  TFloatPoint d = e.SnapToGuides({0, 0});
  EXPECT_FLOAT_EQ(d.x, 3);
  EXPECT_FLOAT_EQ(d.y, 2);  // the bottom edge
  e.SetZoom(8);             // 24 pixels: out of reach
  d = e.SnapToGuides({0, 0});
  EXPECT_FLOAT_EQ(d.x, 0);
  EXPECT_FLOAT_EQ(d.y, 2);  // 16 pixels
  e.SetZoom(5);
  keys.shift = true;
  EXPECT_FLOAT_EQ(e.SnapToGuides({1, 1}).x, 1);
  keys.shift = false;
  // Left and right edge both in reach: the right one, tested last, wins.
  e.VGuides[0].Position = 197;
  e.Sizer.Frame = {195, 100, 199, 150};
  // At zoom 5 both edges are 10 pixels away: the left one would give 197 - 195 = 2, the right one
  // gives 197 - 199 = -2.
  EXPECT_FLOAT_EQ(e.SnapToGuides({0, 0}).x, -2);
}

TEST(EditorSnap, AGrabbedNodeIsPulledByItsOwnPoint) {
  KeyState keys;
  TEditor e;
  e.SetZoom(5);
  e.Elements.push_back(MakeLine(100, 100, 300, 300));
  e.Changer.SetElement(e.Elements[0].get());
  e.GrabbedNode = 1;
  THilfslinieV v;
  v.Position = 302;
  e.VGuides.push_back(v);
  // The movement asked for would put the end at 300 on 301; the guide at 302 is 5 pixels further,
  // so the movement becomes 2.
  EXPECT_FLOAT_EQ(e.SnapToGuides({1, 0}).x, 2);
  // A handle that went stale pulls nothing.
  e.Elements.clear();
  // Clearing the list destroyed the line while the changer had been given its address. The
  // movement must come back unchanged, without the old node being used.
  EXPECT_FLOAT_EQ(e.SnapToGuides({1, 0}).x, 1);
}

TEST(EditorSnap, AngleStepsFromTheVertical) {
  KeyState keys;
  TEditor e;
  const TFloatPoint a{0, 0};
  const auto at = [](double deg, double len) {
    // A point below the anchor at deg degrees from the vertical (dx = A.x - P.x).
    const double r = deg * std::numbers::pi / 180;
    return TFloatPoint{float(-std::sin(r) * len), float(-std::cos(r) * len)};
  };
  const auto angle = [&](TFloatPoint p) {
    return std::atan(double(a.x - p.x) / double(a.y - p.y)) * 180 / std::numbers::pi;
  };
  struct Case {
    double in, out;
  };
  // The angle is rounded to whole steps of 45: 30 / 45 = 0.67 goes to 1, 80 / 45 = 1.78 goes to 2.
  // The x of the point is kept and y is recalculated to fit the angle.
  for (const Case& k : {Case{30, 45}, Case{-30, -45}, Case{60, 45}, Case{80, 90}}) {
    const TFloatPoint p = at(k.in, 100);
    const TFloatPoint s = e.SnapAngle(p, a);
    EXPECT_FLOAT_EQ(s.x, p.x) << k.in;
    EXPECT_NEAR(angle(s), k.out, 1e-3) << k.in;
  }
  const TFloatPoint p20 = at(20, 100);
  // 20 / 45 = 0.44 goes to step 0. A vertical line cannot keep its x, so here y is kept and x
  // moves to the anchor's.
  EXPECT_EQ(e.SnapAngle(p20, a), (TFloatPoint{a.x, p20.y}));  // vertical
  // Ties of the step go to the even neighbour: 45 / 30 = 1.5 gives 60 degrees.
  AngleCapture = 30;
  EXPECT_NEAR(angle(e.SnapAngle(at(45, 100), a)), 60, 1e-3);
  AngleCapture = 45;
  // Points straight below and straight beside the anchor make one of the two differences zero, and
  // must pass through unchanged.
  EXPECT_EQ(e.SnapAngle({0, 50}, a), (TFloatPoint{0, 50}));
  EXPECT_EQ(e.SnapAngle({50, 0}, a), (TFloatPoint{50, 0}));
  keys.ctrl = true;
  EXPECT_EQ(e.SnapAngle(at(30, 100), a), at(30, 100));
  keys.ctrl = false;
  AngleCapture = 0;
  EXPECT_EQ(e.SnapAngle(at(30, 100), a), at(30, 100));
}

TEST(EditorSnap, SelectionGridOffsetMovesTheReferenceOntoTheGrid) {
  KeyState keys;
  TEditor e;
  e.Elements.push_back(MakeLine(13, 27, 100, 100));
  e.Elements.push_back(MakeLine(13, 14, 50, 50));  // higher, not further right: the reference
  e.Elements.push_back(MakeLine(3, 44, 50, 50));   // not higher
  for (auto& el : e.Elements) el->SetSelected(true);
  const TFloatPoint d = e.SelectionGridOffset();
  EXPECT_FLOAT_EQ(d.x, -3);
  EXPECT_FLOAT_EQ(d.y, -4);
  EXPECT_EQ(static_cast<TLinie&>(*e.Elements[1]).P1, (TFloatPoint{10, 10}));
  // The selection moves as one: this line takes the reference's offset of (-3, -4), so 27 becomes
  // 23 and not a grid value of its own.
  EXPECT_EQ(static_cast<TLinie&>(*e.Elements[0]).P1, (TFloatPoint{10, 23}));
  EXPECT_FLOAT_EQ(e.Sizer.Frame.x1, 0);
  for (auto& el : e.Elements) el->SetSelected(false);
  EXPECT_EQ(e.SelectionGridOffset(), (TFloatPoint{0, 0}));
}

// The connection point, not the outline, is brought onto the grid. Its offset of (125, -33) is
// much larger than the spacing, yet the movement must stay within 10.
TEST(EditorSnap, ElementGridOffsetStaysWithinOneSpacing) {
  KeyState keys;
  TEditor e;
  auto c = std::make_unique<TBauteil>();
  c->Graphics->Members.push_back(MakeLine(12, 12, 40, 40));
  c->ConnectionOffset = {125, -33};
  TBauteil& comp = *c;
  e.Elements.push_back(std::move(c));
  const TFloatPoint d = e.ElementGridOffset(comp);
  EXPECT_LE(std::fabs(d.x), 10);
  EXPECT_LE(std::fabs(d.y), 10);
  // The connection point lies on the grid.
  const TFloatPoint r = comp.GetRefPoint();
  EXPECT_FLOAT_EQ(std::remainder(r.x + comp.ConnectionOffset.x, 10.0f), 0);
  EXPECT_FLOAT_EQ(std::remainder(r.y + comp.ConnectionOffset.y, 10.0f), 0);
  comp.ConnectionOffset = {1e30f, std::nanf("")};  // from a corrupt file: no endless loop
  const TFloatPoint bad = e.ElementGridOffset(comp);
  EXPECT_LE(std::fabs(bad.x), 10);
  EXPECT_EQ(bad.y, 0);
}

TEST(EditorStatus, CoordinatesInMillimetresWithDeltasWhileDragging) {
  KeyState keys;
  TEditor e;
  e.SetZoom(1.0f);
  std::vector<std::string> got;
  gdi::Point point;
  e.OnCursorStatus = [&](TEditor*, const std::string& x, const std::string& y,
                         const std::string& dx, const std::string& dy, float, gdi::Point p) {
    got = {x, y, dx, dy};
    point = p;
  };
  e.ShowCoordinates({123, 456});
  // The point is snapped first: 123 becomes 120 units, or 12,0 mm, and 456 becomes 460. With no
  // button down the two deltas stay empty.
  EXPECT_EQ(got, (std::vector<std::string>{"X: 12,0", "Y: 46,0", "", ""}));
  EXPECT_EQ(point, (gdi::Point{120, 460}));
  Language = 1;
  e.ButtonDown = true;
  e.DownPoint = {100, 100};
  e.ShowCoordinates({-31, 250});
  // -31 snaps to -30; from the press at 100 that is -130 units, or -13.0 mm. Language 1 also
  // changes the decimal comma to a point.
  EXPECT_EQ(got, (std::vector<std::string>{"X: -3.0", "Y: 25.0", "dX: -13.0", "dY: 15.0"}));
  // The square tools with Ctrl: the longer side with its sign on both axes.
  e.ToolMode = tmRectangle;
  keys.ctrl = true;
  e.ShowCoordinates({0, 130});  // (-100, 30): the square is -100 by -100
  EXPECT_EQ(got[2], "dX: -10.0");
  EXPECT_EQ(got[3], "dY: -10.0");
}

TEST(EditorModes, EachToolHasItsCursorAndTheLineToolsTheCrossHair) {
  KeyState keys;
  TEditor e;
  e.Elements.push_back(MakeRect(10, 10, 20, 20));
  e.Elements[0]->SetSelected(true);
  struct Case {
    std::uint8_t mode;
    vcl::TCursor cursor;
    bool cross;
  };
  for (const Case& k :
       {Case{tmRectangle, crRechteck, false}, Case{tmEllipse, crKreis, false},
        Case{tmPolyline, vcl::crNone, true}, Case{tmPolygon, crPolygon, false},
        Case{tmText, crText, false}, Case{tmZoom, crLupe, false},
        Case{tmJunction, vcl::crNone, true}, Case{tmBitmap, crPixelBitmap, false},
        Case{tmTextBlock, crTextRect, false}, Case{tmRegularPolygon, crVieleck, false},
        Case{tmSelect, vcl::crDefault, false}}) {
    e.ToolMode = k.mode;
    e.ApplyMode();
    EXPECT_EQ(e.Cursor(), k.cursor) << int(k.mode);
    EXPECT_EQ(e.CrossHair.Enabled, k.cross) << int(k.mode);
  }
  EXPECT_FALSE(e.Elements[0]->Selected);  // a drawing tool deselected it
  // The zoom tool is set first because its cursor differs from the default one the loop ended
  // with; otherwise a reset to the default would go unnoticed.
  e.ToolMode = tmZoom;
  e.ApplyMode();
  e.ToolMode = tmPlace;  // keeps the cursor
  e.ApplyMode();
  EXPECT_EQ(e.Cursor(), crLupe);
}

TEST(EditorModes, HoverCursorTellsGuidesNodesAndHandles) {
  KeyState keys;
  TEditor e;
  e.SetZoom(1.0f);
  THilfslinieV v;
  v.Position = 50;
  e.VGuides.push_back(v);
  e.UpdateHoverCursor({50, 300});
  EXPECT_EQ(e.Cursor(), vcl::crHSplit);
  e.UpdateHoverCursor({80, 300});
  EXPECT_EQ(e.Cursor(), vcl::crDefault);
  e.Elements.push_back(MakeRect(100, 100, 200, 200));
  e.Elements[0]->SetSelected(true);
  e.ShowSelectionFrame();
  // HandleRect works through the canvas, so the canvas is set up before the handle's pixel
  // position is asked for.
  e.SetupCanvas();
  const gdi::Rect h = e.Sizer.HandleRect(e.Canvas(), 3);
  e.UpdateHoverCursor({h.left + 1, h.top + 1});
  EXPECT_EQ(e.Cursor(), vcl::crSizeWE);
}

TEST(EditorTools, RegularPolygonStartsAboveTheCentreAndTurnsClockwise) {
  KeyState keys;
  TEditor e;
  NPolygonCorners = 4;
  TPolygon p;
  // The box of 100 starting at (0, 0) has its centre at (50, 50) and a radius of 50, so the first
  // corner is (50, 0) and a quarter turn later comes (100, 50).
  e.BuildRegularPolygon(p, 0, 0, 100);
  ASSERT_EQ(p.Points.size(), 4u);
  EXPECT_NEAR(p.Points[0].x, 50, 1e-3);
  EXPECT_NEAR(p.Points[0].y, 0, 1e-3);
  EXPECT_NEAR(p.Points[1].x, 100, 1e-3);  // right of the centre: clockwise on screen
  EXPECT_NEAR(p.Points[1].y, 50, 1e-3);
  NPolygonCorners = 0;  // no division by zero
  TPolygon q;
  e.BuildRegularPolygon(q, 0, 0, 100);
  // A corner count of 0 is raised to 3, the fewest that enclose an area.
  EXPECT_EQ(q.Points.size(), 3u);
}

}  // namespace
}  // namespace tarvo
