/*
 * Tests the commands that rearrange the selection on a page: turning, mirroring, stacking order,
 * grouping and the rubber band. Elements are put on a hosted TEditor and selected by flag, click,
 * SelectAll or rectangle. The outcome is then compared as written bytes, as coordinates or as the
 * order of element pointers, where the last element in the list is the topmost.
 */
#include <gtest/gtest.h>

#include <QDialog>

#include "drawing/editor/editor.h"
#include "drawing/model/ellipse.h"
#include "drawing/model/group.h"
#include "drawing/model/polyline.h"
#include "drawing/model/rectangle.h"
#include "drawing/model/text.h"
#include "mouse_fixture.h"
#include "platform/win/modal.h"

namespace tarvo {
namespace {

using namespace test;

// A mixed selection whose frame centre lies off the grid.
void AddMixed(TEditor& e) {
  Add(e, MakeRect(103, 101, 157, 133));
  auto pl = std::make_unique<TPolyline>();
  pl->AddPoint({110, 140});
  pl->AddPoint({171.5f, 190});
  Add(e, std::move(pl));
  auto k = std::make_unique<TKreis>();
  k->Rect = {120, 100, 180, 130};
  k->StartAngle = 0.5f;
  k->EndAngle = 2;
  // Angles and rectangle are set directly, so the points that depend on them are brought up to
  // date here.
  k->UpdatePoints();
  Add(e, std::move(k));
  auto t = std::make_unique<TText>();
  t->SetText("Abc");
  t->Position = {130, 150};
  Add(e, std::move(t));
}

// Every element's record but the ellipse's, whose arc angles turn in single precision; its
// rectangle must come back exactly all the same.
std::vector<std::uint8_t> Records(TEditor& e, TFloatRect& ellipse) {
  // All other elements go into one stream, so their order counts in the comparison too. The
  // ellipse's rectangle is handed out separately, which suits a page with a single ellipse.
  vcl::TMemoryStream s;
  for (const auto& el : e.Elements) {
    if (el->Kind == ekKreis)
      ellipse = static_cast<TKreis&>(*el).Rect;
    else
      WriteElement(s, *el);
  }
  return s.Bytes();
}

// Repeated commands must not drift: four turns or two equal mirrorings have to restore each record
// to the byte, even though the frame's centre is off the grid.
TEST(EditorArrange, FourTurnsAndTwoMirroringsComeBackToTheSameBytes) {
  KeyState keys;
  HostedPage page;
  TEditor& e = *page.ed;
  AddMixed(e);
  e.SelectAll();
  TFloatRect ellipse0, ellipse;
  const auto before = Records(e, ellipse0);
  for (int i = 0; i < 4; ++i) e.Rotate();
  EXPECT_EQ(Records(e, ellipse), before);
  EXPECT_EQ(ellipse, ellipse0);
  // A point that snaps to itself lies on the grid. The turns use this one centre, not the frame's
  // own.
  EXPECT_EQ(e.TurnCentre, e.SnapToGrid(e.TurnCentre));
  // A single turn has to change the bytes, otherwise the comparisons would also hold for a Rotate
  // that does nothing. The three turns after it complete the second circle.
  e.Rotate();
  EXPECT_NE(Records(e, ellipse), before);
  for (int i = 0; i < 3; ++i) e.Rotate();
  for (int i = 0; i < 2; ++i) e.MirrorHorizontal();
  for (int i = 0; i < 2; ++i) e.MirrorVertical();
  EXPECT_EQ(Records(e, ellipse), before);
  EXPECT_EQ(ellipse, ellipse0);
  // One undo step for each command: eight turns and four mirrorings.
  EXPECT_EQ(e.UndoList.size(), 12u);
  EXPECT_TRUE(e.FrameShown);
}

// The centre kept between turns belongs to one selection and must be found anew for the next. The
// second rectangle, 200 by 100 about (500,150), becomes 100 by 200 about the same point, thus
// 450..550 and 50..250.
TEST(EditorArrange, ANewSelectionTurnsAboutItsOwnCentre) {
  KeyState keys;
  HostedPage page;
  TEditor& e = *page.ed;
  auto& a = Add(e, MakeRect(100, 100, 200, 200));
  auto& b = Add(e, MakeRect(400, 100, 600, 200));
  Click(e, 150, 150);
  e.Rotate();
  EXPECT_EQ(e.TurnCentre, (TFloatPoint{150, 150}));
  Click(e, 500, 150);
  ASSERT_TRUE(b.Selected);
  ASSERT_FALSE(a.Selected);
  e.Rotate();
  EXPECT_EQ(e.TurnCentre, (TFloatPoint{500, 150}));
  EXPECT_EQ(b.Rect, (TFloatRect{450, 50, 550, 250}));
}

// A held mouse button stands for a drag in progress. Each command must return without changing an
// element or leaving an undo step.
TEST(EditorArrange, CommandsWaitWhileTheButtonIsDown) {
  KeyState keys;
  HostedPage page;
  TEditor& e = *page.ed;
  AddMixed(e);
  e.SelectAll();
  const auto before = Bytes(e);
  e.ButtonDown = true;
  e.Rotate();
  e.MirrorHorizontal();
  e.BringToFront();
  e.SendToBack();
  e.BuildGroup();
  e.SplitGroup();
  EXPECT_EQ(Bytes(e), before);
  EXPECT_TRUE(e.UndoList.empty());
}

// Pointers identify the elements, so rectangles of equal shape can still be told apart.
std::vector<TElement*> Order(TEditor& e) {
  std::vector<TElement*> v;
  for (const auto& p : e.Elements) v.push_back(p.get());
  return v;
}

// The selected elements are moved one after the other, each to the very end or start, which
// reverses them among themselves. From a, x, b, y the front command gives x, y, b, a; sending to
// the back twice gives first a, b and then b, a.
TEST(EditorArrange, FrontAndBackReverseTheSelectionsOrder) {
  KeyState keys;
  HostedPage page;
  TEditor& e = *page.ed;
  TElement* a = &Add(e, MakeRect(0, 0, 10, 10));
  TElement* x = &Add(e, MakeRect(0, 0, 10, 10));
  TElement* b = &Add(e, MakeRect(0, 0, 10, 10));
  TElement* y = &Add(e, MakeRect(0, 0, 10, 10));
  a->Selected = b->Selected = true;
  e.BringToFront();
  EXPECT_EQ(Order(e), (std::vector<TElement*>{x, y, b, a}));
  e.SendToBack();
  EXPECT_EQ(Order(e), (std::vector<TElement*>{a, b, x, y}));
  e.SendToBack();
  EXPECT_EQ(Order(e), (std::vector<TElement*>{b, a, x, y}));
}

// Background elements lie below all others, and a command moves only within its layer. To the
// front therefore means just below the first normal element, and to the back just above the last
// background one. The first command also brings bg2, which stood above n1, down into its layer.
TEST(EditorArrange, OrderKeepsEachLayerInItsPlace) {
  KeyState keys;
  HostedPage page;
  TEditor& e = *page.ed;
  TElement* bg1 = &Add(e, MakeRect(0, 0, 10, 10));
  TElement* n1 = &Add(e, MakeRect(0, 0, 10, 10));
  TElement* bg2 = &Add(e, MakeRect(0, 0, 10, 10));  // appended later, as a pasted one is
  TElement* n2 = &Add(e, MakeRect(0, 0, 10, 10));
  bg1->SetBackground(true);
  bg2->SetBackground(true);
  e.BackgroundMode = true;
  bg1->Selected = true;
  e.BringToFront();
  EXPECT_EQ(Order(e), (std::vector<TElement*>{bg2, bg1, n1, n2}));
  e.SendToBack();
  EXPECT_EQ(Order(e), (std::vector<TElement*>{bg1, bg2, n1, n2}));
  e.BackgroundMode = false;
  bg1->Selected = false;
  n2->Selected = true;
  e.SendToBack();
  EXPECT_EQ(Order(e), (std::vector<TElement*>{bg1, bg2, n2, n1}));
}

// The group goes on top, above the unselected x, and its members keep their order. The frame then
// spans both rectangles, 0 to 30.
TEST(EditorArrange, GroupAndSplit) {
  KeyState keys;
  HostedPage page;
  TEditor& e = *page.ed;
  TElement* a = &Add(e, MakeRect(0, 0, 10, 10));
  TElement* x = &Add(e, MakeRect(0, 0, 10, 10));
  TElement* b = &Add(e, MakeRect(20, 20, 30, 30));
  a->Selected = b->Selected = true;
  e.BuildGroup();
  ASSERT_EQ(e.Elements.size(), 2u);
  EXPECT_EQ(e.Elements[0].get(), x);
  auto* g = dynamic_cast<TGruppe*>(e.Elements[1].get());
  ASSERT_NE(g, nullptr);
  ASSERT_EQ(g->Members.size(), 2u);
  EXPECT_EQ(g->Members[0].get(), a);
  EXPECT_EQ(g->Members[1].get(), b);
  EXPECT_TRUE(g->Selected);
  EXPECT_EQ(e.UndoList.size(), 1u);
  EXPECT_EQ(e.Sizer.Frame, (TFloatRect{0, 0, 30, 30}));

  // A group in a group is released one level at a time.
  x->Selected = true;
  e.BuildGroup();
  ASSERT_EQ(e.Elements.size(), 1u);
  e.SplitGroup();
  ASSERT_EQ(e.Elements.size(), 2u);
  EXPECT_EQ(e.Elements[0].get(), x);
  EXPECT_EQ(e.Elements[1]->Kind, ekGruppe);
  // Splitting leaves the released parts selected. With x taken out, the inner group alone is left
  // for the second split.
  e.Elements[0]->SetSelected(false);
  e.SplitGroup();
  EXPECT_EQ(Order(e), (std::vector<TElement*>{x, a, b}));
  EXPECT_TRUE(a->Selected && b->Selected);
}

TEST(EditorArrange, GroupingOneOrNothing) {
  KeyState keys;
  HostedPage page;
  TEditor& e = *page.ed;
  TElement* a = &Add(e, MakeRect(0, 0, 10, 10));
  TElement* x = &Add(e, MakeRect(0, 0, 10, 10));
  e.BuildGroup();  // nothing selected: nothing visible changes
  EXPECT_EQ(Order(e), (std::vector<TElement*>{a, x}));
  a->Selected = true;
  e.BuildGroup();  // one: it stays ungrouped and selected, now on top
  EXPECT_EQ(Order(e), (std::vector<TElement*>{x, a}));
  EXPECT_TRUE(a->Selected);
}

// Wraps a rectangle in the given number of groups, each owning the one before; 0 gives the bare
// rectangle.
std::unique_ptr<TElement> Nested(int levels) {
  std::unique_ptr<TElement> inner = MakeRect(0, 0, 10, 10);
  for (int i = 0; i < levels; ++i) {
    auto g = std::make_unique<TGruppe>();
    g->Members.push_back(std::move(inner));
    inner = std::move(g);
  }
  return inner;
}

// The selected element already has the full depth, so a group around it would be one level too
// deep. BuildGroup must say so in a single message and leave the page and the undo list as they
// were.
TEST(EditorArrange, GroupingRefusesToNestDeeperThanAReaderAccepts) {
  KeyState keys;
  HostedPage page;
  TEditor& e = *page.ed;
  Add(e, Nested(MaxGroupNesting)).Selected = true;
  std::string shown;
  win::ScopedModalHandler h([&](QDialog& d) {
    shown = win::MessageBoxText(d);
    return int(QDialog::Accepted);
  });
  e.BuildGroup();
  EXPECT_EQ(h.Count(), 1);
  EXPECT_NE(shown.find("256"), std::string::npos);
  EXPECT_EQ(e.Elements.size(), 1u);
  EXPECT_TRUE(e.UndoList.empty());

  // One level less still makes a group that reads back.
  e.Elements.clear();
  // With the new group this reaches MaxGroupNesting exactly, the deepest nesting that LoadElements
  // has to accept.
  Add(e, Nested(MaxGroupNesting - 1)).Selected = true;
  Add(e, MakeRect(0, 0, 10, 10)).Selected = true;
  e.BuildGroup();
  ASSERT_EQ(e.Elements.size(), 1u);
  vcl::TMemoryStream s;
  e.SaveElements(s, false);
  // Writing leaves the position at the end, where reading would find nothing.
  s.SetPosition(0);
  TEditor back;
  EXPECT_NO_THROW(back.LoadElements(s));
  EXPECT_EQ(back.Elements.size(), 1u);
}

// The band from 195 to 250 covers only a corner of the first rectangle, 5 by 5, and still selects
// it. The background element has the same outline but is passed over because BackgroundMode is
// off; the third begins at 300, outside the band.
TEST(EditorArrange, RubberBandTouchingIsEnoughAndTheOtherLayerIsLeftOut) {
  KeyState keys;
  HostedPage page;
  TEditor& e = *page.ed;
  auto& a = Add(e, MakeRect(100, 100, 200, 200));
  auto& bg = Add(e, MakeRect(100, 100, 200, 200));
  bg.SetBackground(true);
  auto& far = Add(e, MakeRect(300, 300, 400, 400));
  e.SelectInRect({195, 195, 250, 250});
  EXPECT_TRUE(a.Selected);
  EXPECT_FALSE(bg.Selected);
  EXPECT_FALSE(far.Selected);
}

}  // namespace
}  // namespace tarvo
