/*
 * Checks how an editor on a hosted page zooms, scrolls, measures its drawing and switches to
 * background editing. Each test makes its own KeyState and HostedPage and drives the editor
 * through page.ed, so no zoom or selection carries over. Expected factors are computed from the
 * client size the host reports and do not depend on one fixed window size.
 */
#include <gtest/gtest.h>

#include "drawing/editor/editor.h"
#include "drawing/model/rectangle.h"
#include "mouse_fixture.h"

namespace tarvo {
namespace {

using namespace test;

// One step multiplies or divides by 1.4 and is then cut to the limits: 9 * 1.4 = 12.6 gives 10,
// and 0.06 / 1.4 = 0.043 gives 0.05.
TEST(EditorZoom, InAndOutStepByOnePointFourAndLandOnTheLimits) {
  KeyState keys;
  HostedPage page;
  TEditor& e = *page.ed;
  EXPECT_FLOAT_EQ(e.MaxZoom(), 10);
  e.SetZoom(1);
  e.ZoomIn();
  EXPECT_FLOAT_EQ(e.Zoom, 1.4f);
  e.SetZoom(9);
  e.ZoomIn();
  EXPECT_FLOAT_EQ(e.Zoom, 10);
  e.ZoomIn();
  EXPECT_FLOAT_EQ(e.Zoom, 10);
  e.SetZoom(0.06f);
  e.ZoomOut();
  EXPECT_FLOAT_EQ(e.Zoom, 0.05f);
  e.SetZoom(0.051f);
  e.ZoomOut();
  EXPECT_FLOAT_EQ(e.Zoom, 0.051f);  // at 0.051 or below nothing happens
  e.SetZoom(1);
  e.ButtonDown = true;
  e.ZoomIn();
  e.ZoomOut();
  e.ButtonDown = false;
  // An element being created blocks zooming; a step that went through would leave 1.4 here.
  e.Creating = true;
  e.ZoomIn();
  e.Creating = false;
  EXPECT_FLOAT_EQ(e.Zoom, 1);
}

TEST(EditorZoom, ZoomInKeepsTheMiddleOfTheView) {
  KeyState keys;
  HostedPage page;
  TEditor& e = *page.ed;
  e.CenterOn({1000, 800});
  // ClientToLogical takes positions that include the scroll offset, so the middle of the view is
  // the scroll position plus half the client size.
  const TFloatPoint before = e.ClientToLogical(
      {e.HostScrollX() + e.HostClientWidth() / 2, e.HostScrollY() + e.HostClientHeight() / 2});
  e.ZoomIn();
  const TFloatPoint after = e.ClientToLogical(
      {e.HostScrollX() + e.HostClientWidth() / 2, e.HostScrollY() + e.HostClientHeight() / 2});
  EXPECT_NEAR(after.x, before.x, 1);
  EXPECT_NEAR(after.y, before.y, 1);
}

TEST(EditorZoom, CenterOnScrollsByHalfTheClientSizeAndReportsBothBars) {
  KeyState keys;
  HostedPage page;
  TEditor& e = *page.ed;
  int reports = 0;
  // Only a call with both flags set counts, so one report per bar would leave the counter at 0.
  e.OnViewScrolled = [&](TEditor*, bool h, bool v) { reports += h && v; };
  e.CenterOn({1000, 700});
  EXPECT_EQ(e.HostScrollX(), 1000 - e.HostClientWidth() / 2);
  EXPECT_EQ(e.HostScrollY(), 700 - e.HostClientHeight() / 2);
  EXPECT_EQ(reports, 1);
}

TEST(EditorZoom, ZoomToRectFitsTheSmallerFactorAndSurvivesNoWidth) {
  KeyState keys;
  HostedPage page;
  TEditor& e = *page.ed;
  e.ZoomToRect({1000, 1000, 1200, 1100});
  const double f = std::min(e.HostClientWidth() / 200.0, e.HostClientHeight() / 100.0);
  EXPECT_NEAR(e.Zoom, f, 1e-5);
  EXPECT_EQ(e.HostScrollX(), e.LogicalToClient({1100, 1050}).x - e.HostClientWidth() / 2);
  e.SetZoom(1);
  e.ZoomToRect({500, 500, 500, 500});  // one pixel counts
  EXPECT_FLOAT_EQ(e.Zoom, e.MaxZoom());
  e.ZoomToRect({2000, 2000, 100, 100});  // reversed: the least zoom
  EXPECT_FLOAT_EQ(e.Zoom, MinZoom);
}

TEST(EditorZoom, ZoomPageCountsTheWholeClientArea) {
  KeyState keys;
  HostedPage page;
  TEditor& e = *page.ed;
  // contentsRect still includes the room that scroll bars take up, so bars shown before the call
  // do not shrink the expected factor.
  const QRect inner = page.box.contentsRect();
  e.ZoomPage();
  const double f = std::min(inner.width() / 2985.0, inner.height() / 2110.0);
  EXPECT_NEAR(e.Zoom, f, 1e-5);
  EXPECT_EQ(page.box.verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
}

TEST(EditorZoom, ElementsAndSelectionWithAMarginKeptOnThePage) {
  KeyState keys;
  HostedPage page;
  TEditor& e = *page.ed;
  Add(e, MakeRect(0, 0, 1000, 500));
  auto& small = Add(e, MakeRect(2000, 1000, 2100, 1050));
  e.ZoomElements();  // 2100 by 1050 grown by 5 %: cut at the page's left and top
  // 5 % of 2100 is 105 and of 1050 is 52.5: the right and bottom edges move out to 2205 and
  // 1102.5, while the left and top stay at 0.
  const double f = std::min(e.HostClientWidth() / (2205.0 - 0), e.HostClientHeight() / 1102.5);
  EXPECT_NEAR(e.Zoom, f, 0.002);

  e.SetZoom(1);
  e.ZoomSelection();  // no frame shown: nothing
  EXPECT_FLOAT_EQ(e.Zoom, 1);
  const gdi::Point at = e.LogicalToClient({2050, 1020});
  Click(e, at.x, at.y);
  ASSERT_TRUE(small.Selected);
  e.SetZoom(1);
  e.ZoomSelection();
  // Nothing is cut here: 100 by 50 gains 5 % on both sides and becomes 110 by 55.
  EXPECT_NEAR(e.Zoom, std::min(e.HostClientWidth() / 110.0, e.HostClientHeight() / 55.0), 0.01);
}

TEST(EditorZoom, DrawingExtentLeavesTheSelectionAsItWas) {
  KeyState keys;
  HostedPage page;
  TEditor& e = *page.ed;
  TFloatRect r;
  e.Sizer.Frame = {1, 2, 3, 4};
  e.DrawingExtent(r);
  EXPECT_EQ(r, (TFloatRect{1, 2, 3, 4}));  // no element: the frame as last computed
  auto& a = Add(e, MakeRect(100, 100, 200, 200));
  auto& b = Add(e, MakeRect(500, 300, 600, 400));
  b.SetBackground(true);
  a.Selected = true;
  e.DrawingExtent(r);
  EXPECT_EQ(r, (TFloatRect{100, 100, 600, 400}));
  EXPECT_TRUE(a.Selected);
  EXPECT_FALSE(b.Selected);
  EXPECT_FALSE(e.FrameShown);
}

TEST(EditorZoom, BackgroundEditingPutsTheLayerFirstAndSwapsTheColours) {
  KeyState keys;
  HostedPage page;
  TEditor& e = *page.ed;
  TElement* n1 = &Add(e, MakeRect(0, 0, 10, 10));
  TElement* b1 = &Add(e, MakeRect(0, 0, 10, 10));
  TElement* n2 = &Add(e, MakeRect(0, 0, 10, 10));
  TElement* b2 = &Add(e, MakeRect(0, 0, 10, 10));
  b1->SetBackground(true);
  b2->SetBackground(true);
  // The flag alone gives no index: b1 and b2 are marked but still stand behind n1, and the answer
  // is -1.
  EXPECT_EQ(e.LastBackgroundIndex(), -1);
  n1->Selected = true;
  int changes = 0;
  e.OnChange = [&](TEditor*) { ++changes; };
  e.SetBackgroundEditing(true);
  std::vector<TElement*> order;
  for (const auto& p : e.Elements) order.push_back(p.get());
  // Both groups keep their own order. Comparing addresses also shows that the elements are moved
  // within the list and not copied.
  EXPECT_EQ(order, (std::vector<TElement*>{b1, b2, n1, n2}));
  EXPECT_EQ(e.LastBackgroundIndex(), 1);
  EXPECT_EQ(e.BackColorIndex, 1);
  EXPECT_EQ(e.GridColorIndex, 0);
  EXPECT_TRUE(e.BackgroundMode);
  EXPECT_FALSE(n1->Selected);
  EXPECT_EQ(changes, 1);
  e.SetBackgroundEditing(false);
  EXPECT_EQ(e.BackColorIndex, 0);
  EXPECT_EQ(e.GridColorIndex, 1);
}

TEST(EditorZoom, SetGridShowsTheGrid) {
  KeyState keys;
  HostedPage page;
  TEditor& e = *page.ed;
  e.GridVisible = false;
  e.SetGrid(25);
  EXPECT_EQ(e.Grid, 25);
  EXPECT_TRUE(e.GridVisible);
}

}  // namespace
}  // namespace tarvo
