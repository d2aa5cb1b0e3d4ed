/*
 * Builds small trees of lines, components and nested groups and checks that a group acts through
 * its members: it saves and loads them, joins their bounds and regions, finds the one hit, passes
 * transforms and flags down, and draws them in list order. An owner takes its members by
 * unique_ptr, so tests that look at a member later keep a raw pointer or reference to it.
 * Measuring, hit testing and drawing go through a recording device at one pixel per unit.
 */
#include "drawing/model/group.h"

#include <gtest/gtest.h>

#include <vector>

#include "drawing/model/component.h"
#include "drawing/model/line.h"
#include "fuzz/samples.h"
#include "platform/gdi/recording.h"

namespace tarvo {
namespace {

using samples::Fill;

// A canvas whose logical units are device pixels.
struct Page {
  // Must stay declared before the canvas: members are initialised in declaration order, and the
  // canvas is built from this device.
  gdi::RecordingDevice device;
  gdi::Canvas canvas{device};
};

std::unique_ptr<TLinie> Line(TFloatPoint p1, TFloatPoint p2) {
  auto l = std::make_unique<TLinie>();
  l->P1 = p1;
  l->P2 = p2;
  return l;
}

// A null second element is left out rather than stored, so a call with one argument gives a group
// of exactly one member.
std::unique_ptr<TGruppe> GroupOf(std::unique_ptr<TElement> a, std::unique_ptr<TElement> b = {}) {
  auto g = std::make_unique<TGruppe>();
  g->Members.push_back(std::move(a));
  if (b) g->Members.push_back(std::move(b));
  return g;
}

// The only graphic is a horizontal line starting at ref, which makes ref the component's reference
// point; offset is stored beside it and doesn't move the line.
std::unique_ptr<TBauteil> ComponentAt(TFloatPoint ref, TFloatPoint offset) {
  auto c = std::make_unique<TBauteil>();
  c->Graphics->Members.push_back(Line(ref, {ref.x + 40, ref.y}));
  c->ConnectionOffset = offset;
  return c;
}

// After reading, the group and all its members carry the flag of the last member read.
TEST(Group, ReadingGivesEveryoneTheLastMembersBackground) {
  // The first two members get the opposite of the last one's flag, so a match after loading can't
  // come from their own stored values. Running both ways also rules out a default that happens to
  // fit.
  for (const bool last : {false, true}) {
    TGruppe stored;
    stored.Members.push_back(Line({0, 0}, {1, 1}));
    stored.Members.push_back(GroupOf(Line({2, 2}, {3, 3})));
    stored.Members.push_back(Line({4, 4}, {5, 5}));
    stored.Members[0]->Background = !last;
    stored.Members[1]->SetBackground(!last);
    stored.Members[2]->Background = last;
    vcl::TMemoryStream s;
    stored.SaveToStream(s);
    s.SetPosition(0);

    TGruppe g;
    g.LoadFromStream(s);
    EXPECT_EQ(s.Position(), s.Size());
    ASSERT_EQ(g.Members.size(), 3u);
    EXPECT_EQ(g.Background, last);
    for (const auto& m : g.Members) EXPECT_EQ(m->Background, last);
    EXPECT_EQ(static_cast<TGruppe&>(*g.Members[1]).Members[0]->Background, last);
  }
}

// An empty group stores no flag, so as the last member it must not take a background group into
// the foreground on every save and load.
TEST(Group, MembersThatStoreNoFlagLeaveTheBackgroundAsStored) {
  // The line is the only member here that has a flag to store; the group after it holds nothing
  // but an empty group.
  TGruppe stored;
  stored.Members.push_back(Line({0, 0}, {1, 1}));
  stored.Members.push_back(GroupOf(std::make_unique<TGruppe>()));
  stored.SetBackground(true);
  vcl::TMemoryStream s;
  stored.SaveToStream(s);
  s.SetPosition(0);
  TGruppe g;
  g.LoadFromStream(s);
  EXPECT_TRUE(g.Background);
  EXPECT_TRUE(g.Members[0]->Background && g.Members[1]->Background);
}

TEST(Group, EmptyGroupCoversNothingAndStretchesNoOwner) {
  vcl::TMemoryStream s;
  Fill(s, {0xFF, 0xFF, 0xFF, 0xFF});
  TGruppe empty;
  empty.LoadFromStream(s);
  Page page;
  EXPECT_TRUE(empty.Members.empty());
  EXPECT_FALSE(empty.Background);
  EXPECT_EQ(empty.GetRefPoint(), (TFloatPoint{0, 0}));
  EXPECT_TRUE(empty.GetRegion(page.canvas).IsEmpty());
  // GetBounds answers an empty group with a zero rectangle, which could also be a real place at
  // the origin; the false from FindBounds tells the two apart.
  EXPECT_FALSE(empty.FindBounds(page.canvas));
  EXPECT_EQ(empty.GetBounds(page.canvas), (TFloatRect{}));
  EXPECT_TRUE(empty.GetDeviceRect(page.canvas).IsEmpty());
  EXPECT_FALSE(empty.HitTest(page.canvas, 0, 0));

  // An empty member (and one that holds only an empty group) adds nothing to its owner.
  TGruppe owner;
  // If the empty members' zero rectangles were joined in, the bounds would start at (0, 0) instead
  // of (100, 200), and the device rectangle's left edge would fail the check against 50.
  owner.Members.push_back(std::make_unique<TGruppe>());
  owner.Members.push_back(Line({100, 200}, {150, 260}));
  owner.Members.push_back(GroupOf(std::make_unique<TGruppe>()));
  EXPECT_EQ(owner.GetBounds(page.canvas), (TFloatRect{100, 200, 150, 260}));
  const gdi::Rect device = owner.GetDeviceRect(page.canvas);
  EXPECT_EQ(device, owner.Members[1]->GetDeviceRect(page.canvas));
  EXPECT_GT(device.left, 50);
}

TEST(Group, ReferencePointIsTheHighestOfThoseNotFurtherRight) {
  struct Case {
    std::vector<TFloatPoint> refs;
    TFloatPoint expected;
  };
  // In the last row (20, 20) is left of and above (30, 30), and (20, 10) is then level with it in
  // x but higher, so it wins. In the first row equal x likewise counts as not further right.
  const Case cases[] = {
      {{{0, 100}, {0, 50}}, {0, 50}},
      {{{10, 50}, {0, 60}}, {10, 50}},   // the second is further left but not higher
      {{{10, 50}, {20, 10}}, {10, 50}},  // higher but further right
      {{{10, 50}, {10, 50}}, {10, 50}},
      {{{30, 30}, {20, 20}, {20, 10}}, {20, 10}},
  };
  for (const Case& c : cases) {
    TGruppe g;
    for (TFloatPoint p : c.refs) g.Members.push_back(Line(p, {p.x + 50, p.y}));
    // The message reads refs[1], so each case needs at least two points.
    EXPECT_EQ(g.GetRefPoint(), c.expected) << c.refs.size() << " " << c.refs[1].x;
  }
}

TEST(Group, FindElementAtReturnsTheInnermostElementHit) {
  Page page;
  auto inner = GroupOf(Line({0, 100}, {200, 100}));
  // Taken before the unique_ptr is moved into the outer group; the move changes the owner, not the
  // address, so the pointer still identifies the line.
  TElement* line = inner->Members[0].get();
  TGruppe outer;
  outer.Members.push_back(std::move(inner));
  auto component = ComponentAt({0, 300}, {0, 0});
  TElement* c = component.get();
  outer.Members.push_back(std::move(component));
  outer.Members.push_back(Line({0, 300}, {200, 300}));  // under the component, later in the list

  EXPECT_EQ(outer.FindElementAt(page.canvas, 100, 100), line);
  // Both the component's line (x 0 to 40) and the longer line at y 300 pass within a pixel of this
  // point. The earlier member wins, and the component itself is returned, not the line in its
  // Graphics.
  EXPECT_EQ(outer.FindElementAt(page.canvas, 20, 301), c);
  EXPECT_EQ(outer.FindElementAt(page.canvas, 100, 200), nullptr);
  EXPECT_TRUE(outer.HitTest(page.canvas, 100, 101));
  EXPECT_FALSE(outer.HitTest(page.canvas, 100, 200));
  // x 150 is past the component's end at 40, so this part of the region comes from the later line.
  EXPECT_TRUE(outer.GetRegion(page.canvas).Contains(150, 300));
}

TEST(Group, ConnectionOffsetOfTheFirstComponentMember) {
  TGruppe g;
  g.Members.push_back(Line({80, 90}, {300, 90}));
  EXPECT_EQ(g.GroupConnectionOffset(), (TFloatPoint{0, 0}));
  g.Members.push_back(ComponentAt({100, 100}, {5, 0}));
  g.Members.push_back(ComponentAt({200, 95}, {7, 7}));  // not the first component
  // The group's reference point is (80, 90), from the line. The first component gives (100, 100) +
  // (5, 0) - (80, 90) = (25, 10); the second would have given (127, 12).
  EXPECT_EQ(g.GroupConnectionOffset(), (TFloatPoint{25, 10}));
}

TEST(Group, OperationsReachEveryMember) {
  TGruppe g;
  g.Members.push_back(Line({0, 0}, {10, 0}));
  g.Members.push_back(GroupOf(Line({20, 20}, {30, 20})));
  // The references stay good through the operations below because the members live on the heap and
  // none is removed.
  auto& nested = static_cast<TLinie&>(*static_cast<TGruppe&>(*g.Members[1]).Members[0]);
  auto& first = static_cast<TLinie&>(*g.Members[0]);

  g.SetSelected(true);
  EXPECT_TRUE(g.Selected && first.Selected && g.Members[1]->Selected && nested.Selected);
  g.SetBackground(true);
  EXPECT_TRUE(g.Background && first.Background && nested.Background);

  g.PenColor = 0x123456;
  g.SetColor(0x0000FF);
  EXPECT_EQ(g.PenColor, 0x123456u);  // the group's own attributes stay
  EXPECT_EQ(first.PenColor, 0x0000FFu);
  EXPECT_EQ(nested.PenColor, 0x0000FFu);

  // Each step starts from the last result: the nested P1 goes (20, 20), (25, 25), then (-25, 25)
  // after the turn, back to (25, 25), (25, -25) and finally (50, -75).
  g.MoveBy({5, 5});
  EXPECT_EQ(nested.P1, (TFloatPoint{25, 25}));
  g.Rotate90({0, 0});
  EXPECT_EQ(first.P1, (TFloatPoint{-5, 5}));
  EXPECT_EQ(nested.P1, (TFloatPoint{-25, 25}));
  g.MirrorH({0, 0});
  EXPECT_EQ(nested.P1, (TFloatPoint{25, 25}));
  g.MirrorV({0, 0});
  EXPECT_EQ(nested.P1, (TFloatPoint{25, -25}));
  g.Scale({0, 0}, 2, 3);
  EXPECT_EQ(nested.P1, (TFloatPoint{50, -75}));
  EXPECT_TRUE(g.HasPoint({50, -75}));
  EXPECT_FALSE(g.HasPoint({51, -70}));
}

TEST(Group, DrawsItsMembersInOrderOnlyWhenVisible) {
  Page page;
  TGruppe g;
  g.Members.push_back(Line({0, 0}, {10, 0}));
  g.Members.push_back(Line({0, 5}, {10, 5}));
  g.Draw(page.canvas);
  const auto lines = page.device.Of(gdi::RecordingDevice::Op::Line);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0]->points[0].y, 0);
  EXPECT_EQ(lines[1]->points[0].y, 5);
  // Emptied first, so that the check below sees only what the hidden group's Draw records.
  page.device.Clear();
  g.Visible = false;
  g.Draw(page.canvas);
  EXPECT_TRUE(page.device.records.empty());
}

}  // namespace
}  // namespace tarvo
