/*
 * Plays mouse gestures through the editor's handlers and checks the state between press, drag and
 * release. While the button is down the elements keep their stored bytes and an outline shows the
 * change; the release applies it, snapped to the grid except for guides. Most tests use a page at
 * zoom 1 in a scroll box, where a client pixel equals a drawing unit and offsets can be read
 * straight from the coordinates.
 */
#include <gtest/gtest.h>
#include <QCursor>

#include "drawing/editor/editor.h"
#include "drawing/model/component.h"
#include "drawing/model/polyline.h"
#include "drawing/model/rectangle.h"
#include "drawing/model/text.h"
#include "mouse_fixture.h"
#include "platform/win/modal.h"

namespace tarvo {
namespace {

using namespace test;

TEST(EditorMouse, ScaleFactorsByHandle) {
  TEditor e;
  struct Case {
    TFloatRect frame;
    int handle;
    TFloatPoint d;
    float fx, fy;
  };
  const TFloatRect f{0, 0, 100, 50};
  // Handles count clockwise from the top left corner, 0 to 7, so odd ones are edges and even ones
  // corners. A factor is the new length over the old: pulling the top edge down by 10 gives (50 -
  // 10) / 50 = 0.8, and pulling the bottom edge down by 10 gives 60 / 50 = 1.2. Past the opposite
  // edge the quotient turns negative, as (50 - 100) / 50 = -1, and 0.05 is used instead.
  const Case cases[] = {
      {f, 1, {7, 10}, 1, 0.8f},      // top: height only
      {f, 5, {7, 10}, 1, 1.2f},      // bottom
      {f, 3, {20, 9}, 1.2f, 1},      // right: width only
      {f, 7, {20, 9}, 0.8f, 1},      // left
      {f, 4, {50, 10}, 1.2f, 1.2f},  // corners go by the vertical factor
      {f, 0, {0, -25}, 1.5f, 1.5f},
      {f, 2, {0, 5}, 0.9f, 0.9f},
      {f, 6, {-80, 5}, 1.1f, 1.1f},
      {f, 5, {0, -100}, 1, 0.05f},  // across the opposite edge: the least factor
      {f, 7, {150, 0}, 0.05f, 1},
      {{0, 0, 0, 50}, 2, {10, 10}, 0.8f, 1},  // no width: a corner leaves the height
      {{0, 0, 100, 0}, 4, {10, 10}, 1, 1},    // no height: factor 1
  };
  for (const Case& c : cases) {
    // The frame and the grabbed handle are set directly, so the factors can be checked without a
    // selection or a press.
    e.Sizer.Frame = c.frame;
    e.GrabbedHandle = c.handle;
    const TScaleFactors s = e.ScaleFactors(c.d);
    EXPECT_FLOAT_EQ(s.fx, c.fx) << "handle " << c.handle;
    EXPECT_FLOAT_EQ(s.fy, c.fy) << "handle " << c.handle;
  }
}

// Puts two separate rectangles on the page, a at index 0 and b at index 1. The references stay
// good while the list grows, because it holds pointers, but they dangle once their element is
// deleted from the page.
struct TwoRects {
  explicit TwoRects(TEditor& e)
      : a(Add(e, MakeRect(100, 100, 200, 150))), b(Add(e, MakeRect(300, 100, 350, 150))) {}
  TRechteck& a;
  TRechteck& b;
};

TEST(EditorMouse, MoveLandsOnTheGridAndTheOutlineNeverTouchesTheElements) {
  KeyState keys;
  HostedPage page;
  TEditor& e = *page.ed;
  TwoRects r(e);
  e.Repaint();
  Press(e, 150, 120);
  EXPECT_TRUE(r.a.Selected);
  EXPECT_TRUE(e.Moving);
  // Taken after the press: the same bytes serve to show that dragging leaves the elements alone
  // and that the undo brings them back.
  const auto before = Bytes(e);
  Drag(e, 160, 125);
  EXPECT_TRUE(e.MoveOutlineShown);
  EXPECT_EQ(Bytes(e), before);
  Drag(e, 170, 131);
  EXPECT_EQ(Bytes(e), before);
  // The mouse went 20 and 11 from the press at (150, 120); the grid of 10 makes 11 into 10.
  EXPECT_EQ(e.DragOffset, (TFloatPoint{20, 10}));
  // Erased, the outline leaves the page as it shows without the dragged element.
  {
    // With the outline gone, the back buffer must equal a fresh paint in which the dragged element
    // is invisible. Anything left behind by the outline would show up as a differing pixel.
    e.HideFeedback();
    EXPECT_FALSE(e.MoveOutlineShown);
    const QImage erased = e.BackBuffer().copy();
    r.a.Visible = false;
    e.Repaint();
    EXPECT_EQ(erased, e.BackBuffer());
    r.a.Visible = true;
    e.Repaint();
    // Another move brings the outline back after it was hidden in the middle of a drag.
    Drag(e, 185, 131);
    EXPECT_TRUE(e.MoveOutlineShown);
    EXPECT_NE(e.BackBuffer(), erased);
  }
  Release(e, 183, 137);  // 33, 17: on the grid 30, 20
  EXPECT_EQ(r.a.Rect, (TFloatRect{130, 120, 230, 170}));
  EXPECT_EQ(r.b.Rect, (TFloatRect{300, 100, 350, 150}));
  EXPECT_EQ(e.UndoList.size(), 1u);
  EXPECT_FALSE(e.MoveOutlineShown);
  EXPECT_TRUE(e.FeedbackCopies.empty());
  EXPECT_TRUE(e.FrameShown);
  e.Undo();
  EXPECT_EQ(Bytes(e), before);
}

TEST(EditorMouse, ClickWithoutMovingChangesNothingAndTakesNoStep) {
  KeyState keys;
  HostedPage page;
  TEditor& e = *page.ed;
  TwoRects r(e);
  const auto before = Bytes(e);
  Click(e, 150, 120);
  EXPECT_EQ(Bytes(e), before);
  EXPECT_TRUE(e.UndoList.empty());
}

TEST(EditorMouse, TheFrameStaysOnThePageWhenDraggedPastItsEdge) {
  KeyState keys;
  HostedPage page;
  TEditor& e = *page.ed;
  TwoRects r(e);
  Press(e, 150, 120);
  Drag(e, 140, 120);
  // The short drag before this one has started the move, so this step tests the limit alone. The
  // offset stops at -100 in both directions, which puts the corner at (0, 0) and keeps the size of
  // 100 by 50.
  Drag(e, -900, -900);
  Release(e, -900, -900);
  EXPECT_EQ(r.a.Rect, (TFloatRect{0, 0, 100, 50}));
}

TEST(EditorMouse, ScalingByAHandleDrawsFromCopiesAndTheElementsStayAsTheyWere) {
  KeyState keys;
  HostedPage page;
  TEditor& e = *page.ed;
  TwoRects r(e);
  auto text = std::make_unique<TText>();
  text->SetText("abc");
  text->Font.height = 24;
  text->Position = {120, 130};
  TText& t = Add(e, std::move(text));
  e.SelectAll();
  ASSERT_TRUE(e.FrameShown);
  // The handle's rectangle is computed through the canvas mapping, so the canvas has to be set up
  // for the current zoom and scroll position first.
  e.SetupCanvas();
  const gdi::Rect h = e.Sizer.HandleRect(e.Canvas(), 4);  // bottom right
  const int hx = (h.left + h.right) / 2, hy = (h.top + h.bottom) / 2;
  const auto before = Bytes(e);
  Press(e, hx, hy);
  EXPECT_EQ(e.GrabbedHandle, 4);
  Drag(e, hx - 100, hy - 20);
  // A second, stronger step: if each step scaled the elements themselves, the factors would
  // multiply and the return to the start could not restore the exact bytes.
  Drag(e, hx - 160, hy - 35);  // about 0.3
  EXPECT_TRUE(e.ScaleOutlineShown);
  EXPECT_EQ(t.Font.height, 24);
  EXPECT_EQ(Bytes(e), before);
  Drag(e, hx - 1, hy);
  Release(e, hx, hy);  // back where it started: factor 1
  EXPECT_EQ(Bytes(e), before);
  // The step remains although the factor came back to 1, unlike a click without any drag, which
  // takes none.
  EXPECT_EQ(e.UndoList.size(), 1u);

  // A real scaling by the bottom handle.
  e.SetupCanvas();
  const gdi::Rect b = e.Sizer.HandleRect(e.Canvas(), 5);
  const TFloatRect frame = e.Sizer.Frame;
  Press(e, (b.left + b.right) / 2, (b.top + b.bottom) / 2);
  Drag(e, (b.left + b.right) / 2, (b.top + b.bottom) / 2 + 25);
  Release(e, (b.left + b.right) / 2, (b.top + b.bottom) / 2 + 50);
  // The bottom edge goes down 50 units while the top edge stays. For a frame from 100 to 150 the
  // factor would be 2 and a bottom edge at 150 would land on 200; the text may make the real frame
  // taller, so the factor is computed from it.
  const float fy = (frame.y2 - frame.y1 + 50) / (frame.y2 - frame.y1);
  EXPECT_FLOAT_EQ(r.a.Rect.y2, frame.y1 + (150 - frame.y1) * fy);
  EXPECT_FLOAT_EQ(r.a.Rect.x2, 200);
}

TEST(EditorMouse, NodeDragMovesOnePointByTheSnappedOffset) {
  KeyState keys;
  HostedPage page;
  TEditor& e = *page.ed;
  auto pl = std::make_unique<TPolyline>();
  pl->AddPoint({100, 100});
  pl->AddPoint({200, 100});
  pl->AddPoint({200, 200});
  TPolyline& p = Add(e, std::move(pl));
  // The first click selects the polyline and brings up its nodes. A node can be grabbed only by a
  // later press.
  Click(e, 150, 100);
  ASSERT_TRUE(p.Selected);
  ASSERT_TRUE(e.NodesShown);
  ASSERT_TRUE(e.Changer.IsFor(&p));
  Press(e, 200, 100);
  EXPECT_EQ(e.GrabbedNode, 1);
  const auto before = Bytes(e);
  Drag(e, 230, 90);
  EXPECT_TRUE(e.NodeOutlineShown);
  EXPECT_EQ(Bytes(e), before);
  Release(e, 247, 76);
  ASSERT_EQ(p.Points.size(), 3u);
  // The offset of (47, -24) snaps to (50, -20), which takes the node from (200, 100) to (250, 80).
  // It is the offset that is snapped, not the resulting point.
  EXPECT_EQ(p.Points[1], (TFloatPoint{250, 80}));
  EXPECT_EQ(p.Points[0], (TFloatPoint{100, 100}));
  EXPECT_EQ(e.GrabbedNode, -1);
  // The nodes still belong to this polyline after the release, so another one can be dragged
  // without selecting it again.
  EXPECT_TRUE(e.Changer.IsFor(&p));
  EXPECT_EQ(e.UndoList.size(), 1u);
}

TEST(EditorMouse, RubberBandSelectsWhatItTouchesAndShiftAdds) {
  KeyState keys;
  HostedPage page;
  TEditor& e = *page.ed;
  TwoRects r(e);
  // Nothing lies under this point, so the press starts a rubber band instead of a move.
  Press(e, 50, 50);
  EXPECT_TRUE(e.Selector.Active);
  Drag(e, 110, 110);
  EXPECT_TRUE(e.Selector.Shown);
  Release(e, 110, 110);
  EXPECT_TRUE(r.a.Selected);  // only its corner is inside
  EXPECT_FALSE(r.b.Selected);
  EXPECT_FALSE(e.Selector.Active);
  EXPECT_FALSE(e.Selector.Shown);

  // Shift is set in the key state as well as in the arguments of the handlers, so both sources
  // agree.
  keys.shift = true;
  Press(e, 250, 50, vcl::ssShift);
  Drag(e, 320, 120, vcl::ssShift);
  Release(e, 320, 120, vcl::ssShift);
  EXPECT_TRUE(r.a.Selected);
  EXPECT_TRUE(r.b.Selected);

  keys.shift = false;
  Press(e, 250, 50);
  Drag(e, 320, 120);
  Release(e, 320, 120);
  // The same band without Shift replaces the selection. It starts at x = 250, right of the first
  // rectangle's edge at 200, and reaches only the second one.
  EXPECT_FALSE(r.a.Selected);
  EXPECT_TRUE(r.b.Selected);
}

TEST(EditorMouse, ShiftClickDeselectsAndTheRestCanStillBeDragged) {
  KeyState keys;
  HostedPage page;
  TEditor& e = *page.ed;
  TwoRects r(e);
  e.SelectAll();
  keys.shift = true;
  Press(e, 150, 120, vcl::ssShift);
  EXPECT_FALSE(r.a.Selected);
  // The press takes the clicked rectangle out of the selection and still begins a move, since the
  // other one is left to drag.
  EXPECT_TRUE(e.Moving);
  keys.shift = false;
  Drag(e, 160, 120);
  Release(e, 170, 120);
  EXPECT_EQ(r.a.Rect.x1, 100);
  EXPECT_EQ(r.b.Rect.x1, 320);
}

TEST(EditorMouse, RightClickOnAnUnselectedElementSelectsItAlone) {
  KeyState keys;
  HostedPage page;
  TEditor& e = *page.ed;
  TwoRects r(e);
  Click(e, 150, 120);
  ASSERT_TRUE(r.a.Selected);
  RightClick(e, 320, 120);
  EXPECT_FALSE(r.a.Selected);
  EXPECT_TRUE(r.b.Selected);
  EXPECT_TRUE(e.FrameShown);
}

TEST(EditorMouse, GuidesFollowTheMouseUnsnapped) {
  KeyState keys;
  HostedPage page;
  TEditor& e = *page.ed;
  TwoRects r(e);
  // Selected without a frame, to show that grabbing a guide clears the selection.
  r.a.Selected = true;
  THilfslinieV v;
  v.Position = 250;
  e.VGuides.push_back(v);
  Press(e, 250, 200);
  EXPECT_EQ(e.GrabbedVGuide, 0);
  EXPECT_FALSE(r.a.Selected);
  Drag(e, 263, 210);
  EXPECT_TRUE(e.VGuides[0].OutlineShown);
  Release(e, 263, 210);
  // The guide moves by exactly 13 to 263, where snapping would have given 260. Moving it takes no
  // undo step.
  EXPECT_FLOAT_EQ(e.VGuides[0].Position, 263);
  EXPECT_EQ(e.GrabbedVGuide, -1);
  EXPECT_TRUE(e.UndoList.empty());
}

TEST(EditorMouse, DraggingAComponentsNameLabelMovesOnlyTheLabelAndLeavesNoAlias) {
  KeyState keys;
  HostedPage page;
  TEditor& e = *page.ed;
  e.OnGetTextVariable = [](TElement* t) {
    static_cast<TText*>(t)->DisplayText = static_cast<TText*>(t)->Text;
  };
  auto c = std::make_unique<TBauteil>();
  c->Graphics->Members.push_back(MakeRect(100, 100, 200, 150));
  c->NameLabel->Position = {100, 200};
  c->NameLabel->SetText("R1");
  c->NameLabel->DisplayText = "R1";
  c->ValueLabel->Position = {100, 260};
  c->ValueLabel->SetText("10k");
  c->ValueLabel->DisplayText = "10k";
  TBauteil& comp = Add(e, std::move(c));
  // A copy, not a reference, so it still holds the old place when it is compared after the drag.
  const TFloatRect graphics = static_cast<TRechteck&>(*comp.Graphics->Members[0]).Rect;
  Press(e, 105, 205);
  ASSERT_TRUE(e.LabelDragged);
  EXPECT_EQ(e.DraggedLabel, comp.NameLabel.get());
  EXPECT_EQ(e.Elements.size(), 1u);  // the page does not own the label
  EXPECT_EQ(e.UndoList.size(), 1u);  // taken at the press
  Drag(e, 125, 215);
  Release(e, 145, 225);
  EXPECT_FALSE(e.LabelDragged);
  EXPECT_EQ(e.DraggedLabel, nullptr);
  // The mouse went (40, 20) from the press, so the label goes from (100, 200) to (140, 220), and
  // the graphics and the other label stay behind.
  EXPECT_EQ(comp.NameLabel->Position, (TFloatPoint{140, 220}));
  EXPECT_FALSE(comp.NameLabel->Selected);
  EXPECT_EQ(static_cast<TRechteck&>(*comp.Graphics->Members[0]).Rect, graphics);
  EXPECT_EQ(comp.ValueLabel->Position, (TFloatPoint{100, 260}));
}

TEST(EditorMouse, ADialogFromAPressLeavesNoButtonDownAndADoubleClickSwallowsNoLaterClick) {
  KeyState keys;
  HostedPage page;
  TEditor& e = *page.ed;
  TwoRects r(e);
  win::ScopedModalHandler noDialog([](QDialog&) { return int(QDialog::Rejected); });
  // The platform's double click: press, release, the double click's press, the double click,
  // release.
  Click(e, 150, 120);
  e.MouseDown(vcl::mbLeft, vcl::ssLeft | vcl::ssDouble, 150, 120);
  {
    // The double click opens the rectangle's properties; the user cancels them.
    win::ScopedModalHandler cancel([](QDialog&) { return int(QDialog::Rejected); });
    QCursor::setPos(e.mapToGlobal(QPoint(150, 120)));  // the double click reads the cursor
    e.DblClick();
    EXPECT_EQ(cancel.Count(), 1);
  }
  // Set by the double click to pass over a press that may follow it. It must no longer be in force
  // at the press on the second rectangle, or that click would be lost.
  EXPECT_TRUE(e.SkipNextDown);
  Release(e, 150, 120);
  EXPECT_FALSE(e.ButtonDown);
  Press(e, 320, 120);  // the next real click counts
  EXPECT_TRUE(r.b.Selected);
  EXPECT_FALSE(r.a.Selected);
  Release(e, 320, 120);
  EXPECT_FALSE(e.ButtonDown);
}

TEST(EditorMouse, RestingNearTheEdgeScrollsUntilTheRangeEndsAndTheMoveLandsAtTheRelease) {
  KeyState keys;
  HostedPage page(400, 300, 0.25f);  // 743 by 525 pixels
  TEditor& e = *page.ed;
  auto& r = Add(e, MakeRect(200, 200, 400, 400));
  int scrolled = 0;
  // Adds only horizontal scrolling to the count, as the flag h is 1 for it and 0 otherwise.
  e.OnViewScrolled = [&](TEditor*, bool h, bool) { scrolled += h; };
  const int w = e.HostClientWidth();
  Press(e, 75, 75);  // device 75: drawing 300
  ASSERT_TRUE(r.Selected);
  Drag(e, 100, 75);
  Drag(e, w - 3, 75);  // within 10 pixels of the right edge
  // The first scroll step comes with the mouse move itself; the later ones come from events while
  // the mouse rests.
  EXPECT_EQ(e.HostScrollX(), 8);
  // The limit of 200 rounds makes a page that stops scrolling fail the next check instead of
  // hanging the test.
  for (int i = 0; i < 200 && e.HostScrollX() < page.box.HorzRange() - w; ++i) Pump(15);
  EXPECT_EQ(e.HostScrollX(), page.box.HorzRange() - w);
  EXPECT_GE(scrolled, 2);
  // Handler coordinates count from the page's corner, which has moved left by this amount, so it
  // is added for the same spot on the screen.
  const int hp = e.HostScrollX();
  // The mouse has not moved on the screen: the release is at the same place over the page.
  Release(e, w - 3 + hp, 75);
  const float expected = 200 + e.SnapToGrid({std::round((w - 3 + hp - 75) / 0.25f), 0}).x;
  // The release is 3 pixels before the end of the range, at 743 - 3 = 740. From 75 that is 665
  // pixels or 2660 units, which would put the left edge at 2860. The page is 2970 wide and the
  // rectangle 200, so it stops at 2770.
  EXPECT_FLOAT_EQ(r.Rect.x1, std::min(expected, 2970.0f - 200));
  EXPECT_FALSE(e.ButtonDown);
  const int settled = e.HostScrollX();
  Pump(40);
  EXPECT_EQ(e.HostScrollX(), settled);  // no scrolling without the button
}

TEST(EditorMouse, PlacedElementsFollowTheMouseUntilAClickPutsThemDownOrARightClickDropsThem) {
  KeyState keys;
  HostedPage page;
  TEditor& e = *page.ed;
  TwoRects r(e);
  int finished = 0;
  e.OnToolFinished = [&](TEditor*) { ++finished; };
  // As a paste leaves it: the pasted element selected, the place mode on, a drag to begin.
  r.b.Selected = true;
  e.ToolMode = tmPlace;
  e.FirstDragStep = true;
  e.DownPoint = {320, 120};
  // No button is held in place mode: plain moves already carry the outline.
  e.MouseMove(0, 330, 140);
  EXPECT_TRUE(e.MoveOutlineShown);
  EXPECT_TRUE(e.UndoList.empty());  // the paste took the step
  e.MouseMove(0, 360, 150);
  Click(e, 360, 150);
  EXPECT_EQ(finished, 1);
  // The offset counts from the down point at (320, 120) to the click at (360, 150), so the
  // rectangle moves by (40, 30).
  EXPECT_EQ(r.b.Rect, (TFloatRect{340, 130, 390, 180}));

  e.FirstDragStep = true;
  e.DownPoint = {360, 150};
  e.MouseMove(0, 380, 170);
  // Dropping deletes the placed element from the page, so r.b must not be touched after this line.
  RightClick(e, 380, 170);
  EXPECT_EQ(finished, 2);
  ASSERT_EQ(e.Elements.size(), 1u);
  EXPECT_EQ(e.Elements[0].get(), &r.a);
  EXPECT_FALSE(e.MoveOutlineShown);
}

TEST(EditorMouse, TheComponentUnderTheMouseIsReported) {
  KeyState keys;
  HostedPage page;
  TEditor& e = *page.ed;
  auto c = std::make_unique<TBauteil>();
  c->Graphics->Members.push_back(MakeRect(100, 100, 200, 150));
  c->NameLabel->SetText("R7");
  c->ValueLabel->SetText("1k");
  TBauteil& comp = Add(e, std::move(c));
  std::vector<std::pair<std::string, std::string>> hints;
  e.OnComponentHint = [&](TEditor*, const std::string& id, const std::string& value) {
    hints.emplace_back(id, value);
  };
  e.MouseMove(0, 150, 100);
  e.MouseMove(0, 600, 600);
  comp.InPartsList = false;
  e.MouseMove(0, 150, 100);
  using Hint = std::pair<std::string, std::string>;
  // Leaving the component reports a pair of empty strings. The last move reports nothing: the
  // component is out of the parts list, and the empty hint had already been given.
  EXPECT_EQ(hints, (std::vector<Hint>{{"R7", "1k"}, {"", ""}}));
}

}  // namespace
}  // namespace tarvo
