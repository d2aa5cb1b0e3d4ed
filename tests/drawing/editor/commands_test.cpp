/*
 * Checks the editor's commands on nodes, positions, components, guides and colours, run directly
 * on a hosted page. A command finds its target in the page's state, which a test sets up first:
 * marked elements, the node named by NodeEditElement and NodeEditIndex, or marked guides. The
 * tests then look at the geometry and at the number of undo steps, as a refused node command or
 * nudge must record none. Modal dialogs are answered by a scoped handler, and the colour tests
 * also point the program folder to a temporary directory.
 */
#include <gtest/gtest.h>

#include <QColorDialog>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdlib>
#include <memory>
#include <vector>

#include "drawing/editor/editor.h"
#include "drawing/model/component.h"
#include "drawing/model/polyline.h"
#include "drawing/model/rectangle.h"
#include "editor_fixture.h"
#include "mouse_fixture.h"
#include "platform/win/modal.h"

namespace tarvo {
namespace {

using test::Add;
using test::Bytes;
using test::HostedPage;
using test::MakeLine;
using test::MakeRect;

// Returns the points as a plain vector, which can be compared with the expected lists.
std::vector<TFloatPoint> PointsOf(const TPointChain& c) {
  return c.Points.Values();
}

// A page of 400 x 300 pixels at zoom 1 (297 x 210 mm, grid 1 mm).
class Commands : public ::testing::Test {
 protected:
  TEditor& ed() { return *page.ed; }
  // The element is marked first, because the handles and the frame are shown for what is selected.
  void Select(TElement& e) {
    e.SetSelected(true);
    ed().ShowVertexHandles();
    ed().ShowSelectionFrame();
  }
  test::KeyState keys;
  HostedPage page{400, 300, 1.0f};
};

// The node commands with the handles of the chain held: the chain's points afterwards, and the
// handles always the chain's live points.
TEST_F(Commands, NodesAreInsertedAndDeletedWithTheHandlesRenewed) {
  struct Case {
    bool polygon;
    bool insert;
    int index;
    std::vector<TFloatPoint> points;
    std::vector<TFloatPoint> expected;  // empty: unchanged and no undo step
  };
  const std::vector<TFloatPoint> three{{100, 100}, {200, 100}, {200, 200}};
  const std::vector<TFloatPoint> four{{100, 100}, {200, 100}, {200, 200}, {100, 200}};
  // A new node lies halfway along its segment. Before node 2 of the polyline that is between (200,
  // 100) and (200, 200), so (200, 150). Node 0 of a polyline has no segment before it, so (150,
  // 100) goes in after it; in the polygon the closing edge from (100, 200) to (100, 100) gives
  // (100, 150) at the front.
  const Case cases[] = {
      // Deleting: a polyline keeps at least 2 points, a polygon 3.
      {false, false, 1, three, {{100, 100}, {200, 200}}},
      {false, false, 0, {{100, 100}, {200, 100}}, {}},
      {true, false, 3, four, {{100, 100}, {200, 100}, {200, 200}}},
      {true, false, 0, three, {}},
      // Inserting before the node, at the first node of a polyline on its first segment, at the
      // first node of a polygon on the closing edge.
      {false, true, 2, three, {{100, 100}, {200, 100}, {200, 150}, {200, 200}}},
      {false, true, 0, three, {{100, 100}, {150, 100}, {200, 100}, {200, 200}}},
      {true, true, 0, four, {{100, 150}, {100, 100}, {200, 100}, {200, 200}, {100, 200}}},
      {true, true, 1, three, {{100, 100}, {150, 100}, {200, 100}, {200, 200}}},
      // A node that no longer exists.
      {false, false, 7, three, {}},
      {false, true, -1, three, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.polygon << c.insert << c.index);
    ed().Elements.clear();
    ed().UndoList.clear();
    std::unique_ptr<TPointChain> chain;
    if (c.polygon)
      chain = std::make_unique<TPolygon>();
    else
      chain = std::make_unique<TPolyline>();
    chain->Points = c.points;
    TPointChain& el = Add(ed(), std::move(chain));
    Select(el);
    ASSERT_TRUE(ed().Changer.IsFor(&el));
    const auto before = Bytes(ed());
    // These two fields tell both node commands which node is meant.
    ed().NodeEditElement = &el;
    ed().NodeEditIndex = c.index;
    if (c.insert)
      ed().NewNode();
    else
      ed().DeleteNode();
    // The index is used up by the call, also when the command refuses, so a second call cannot act
    // on the same node by accident.
    EXPECT_EQ(ed().NodeEditIndex, -1);
    if (c.expected.empty()) {
      EXPECT_EQ(Bytes(ed()), before);
      EXPECT_TRUE(ed().UndoList.empty());
      continue;
    }
    EXPECT_EQ(PointsOf(el), c.expected);
    ASSERT_TRUE(ed().Changer.IsFor(&el));
    ASSERT_EQ(ed().Changer.Points().size(), c.expected.size());
    // The addresses are compared, not the coordinates. A handle that kept a former place of a
    // point could still show the right numbers but would no longer move the chain.
    for (std::size_t i = 0; i < c.expected.size(); ++i)
      EXPECT_EQ(ed().Changer.Point(i), &el.Points[i]);
    ed().Repaint();  // the handles draw from live points
    // From here on the chain is fetched from the page again, since el may no longer exist after
    // Undo. For the same reason the handles must be gone.
    ed().Undo();
    ASSERT_EQ(ed().Elements.size(), 1u);
    EXPECT_EQ(PointsOf(static_cast<TPointChain&>(*ed().Elements[0])), c.points);
    EXPECT_TRUE(ed().Changer.Points().empty());
  }
}

TEST_F(Commands, NodeCommandsRefuseAnElementThatIsGone) {
  auto pl = std::make_unique<TPolyline>();
  pl->Points = {{100, 100}, {200, 100}, {200, 200}};
  TPolyline& el = Add(ed(), std::move(pl));
  Select(el);
  // This chain is alive and has enough points for a deletion, so what can stop the commands is
  // that it is not among the page's elements.
  TPolyline other;  // not on the page
  other.Points = {{0, 0}, {10, 0}, {10, 10}};
  ed().NodeEditElement = &other;
  ed().NodeEditIndex = 1;
  ed().DeleteNode();
  // Set again because DeleteNode has reset the index; otherwise NewNode would be refused for its
  // index and not for the foreign element.
  ed().NodeEditElement = &other;
  ed().NodeEditIndex = 1;
  ed().NewNode();
  EXPECT_EQ(other.Points.size(), 3u);
  EXPECT_EQ(el.Points.size(), 3u);
  EXPECT_TRUE(ed().UndoList.empty());
}

TEST_F(Commands, NudgeMovesByTheGridOrOneUnitAndStopsAtThePageEdge) {
  TRechteck& r = Add(ed(), MakeRect(100, 100, 200, 150));
  Add(ed(), MakeLine(0, 0, 50, 50));
  Select(r);
  struct Case {
    bool shift;
    bool gridCapture;
    int direction;
    TFloatRect expected;
  };
  // The directions are 1 right, 2 left, 3 down and 4 up. The step is the grid, 1 mm or 10 units,
  // as long as GridCapture is on and shift is up; with shift held or the capture off it is 1 unit.
  const Case cases[] = {
      {false, true, 1, {110, 100, 210, 150}}, {false, true, 2, {90, 100, 190, 150}},
      {false, true, 3, {100, 110, 200, 160}}, {false, true, 4, {100, 90, 200, 140}},
      {true, true, 1, {101, 100, 201, 150}},  {false, false, 4, {100, 99, 200, 149}},
  };
  for (const Case& c : cases) {
    r.Rect = {100, 100, 200, 150};
    keys.shift = c.shift;
    GridCapture = c.gridCapture;
    ed().UndoList.clear();
    ed().NudgeSelection(c.direction);
    EXPECT_EQ(r.Rect, c.expected) << c.direction << c.shift;
    EXPECT_EQ(ed().UndoList.size(), 1u);
    EXPECT_TRUE(ed().FrameShown);
  }
  keys.shift = false;
  // GridCapture does not belong to the page and outlasts the test, so it is set back to true here,
  // for the edge cases below as well.
  GridCapture = true;
  // At the page's edges: refused, no step.
  const TFloatRect edges[] = {
      {2870, 100, 2970, 150}, {0, 100, 100, 150}, {100, 2050, 200, 2100}, {100, 0, 200, 50}};
  // Each rectangle touches the edge that its direction leads to. The page is 2970 x 2100 units, so
  // one step to the right from x2 = 2970 would end at 2980, outside the page. The whole move is
  // refused rather than shortened.
  for (int d = 1; d <= 4; ++d) {
    r.Rect = edges[d - 1];
    // The rectangle was changed directly, without the editor knowing, so the frame is brought to
    // its new place before the nudge.
    ed().UpdateSelectionFrame();
    ed().UndoList.clear();
    ed().NudgeSelection(d);
    EXPECT_EQ(r.Rect, edges[d - 1]) << d;
    EXPECT_TRUE(ed().UndoList.empty()) << d;
  }
  // Nothing selected: nothing at all.
  r.SetSelected(false);
  ed().NudgeSelection(1);
  EXPECT_TRUE(ed().UndoList.empty());
}

TEST_F(Commands, AlignMovesTheOthersToTheFirstSelected) {
  struct Case {
    int code;
    TFloatRect second, third;
  };
  // The first selected is (100, 100, 200, 150); the others (300, 300, 340, 320) and
  // (50, 400, 150, 500).
  const Case cases[] = {
      {1, {300, 100, 340, 120}, {50, 100, 150, 200}},
      {2, {300, 130, 340, 150}, {50, 50, 150, 150}},
      {3, {100, 300, 140, 320}, {100, 400, 200, 500}},
      {4, {160, 300, 200, 320}, {100, 400, 200, 500}},
      {5, {130, 300, 170, 320}, {100, 400, 200, 500}},
      {6, {300, 115, 340, 135}, {50, 75, 150, 175}},
  };
  for (const Case& c : cases) {
    ed().Elements.clear();
    Add(ed(), MakeLine(0, 0, 10, 10));  // not selected: stays
    Add(ed(), MakeRect(100, 100, 200, 150)).SetSelected(true);
    Add(ed(), MakeRect(300, 300, 340, 320)).SetSelected(true);
    Add(ed(), MakeRect(50, 400, 150, 500)).SetSelected(true);
    // No selection frame has been shown: aligning works from the marks alone, and the first marked
    // element in page order is the one that stays.
    ed().AlignSelection(c.code);
    auto rect = [&](int i) { return static_cast<TRechteck&>(*ed().Elements[i]).Rect; };
    EXPECT_EQ(rect(1), (TFloatRect{100, 100, 200, 150})) << c.code;
    EXPECT_EQ(rect(2), c.second) << c.code;
    EXPECT_EQ(rect(3), c.third) << c.code;
    EXPECT_EQ(static_cast<TLinie&>(*ed().Elements[0]).P2, (TFloatPoint{10, 10}));
  }
}

TEST_F(Commands, MakeComponentGathersTheSelectionWithLabelsAboveIt) {
  Add(ed(), MakeLine(0, 0, 10, 10));
  Add(ed(), MakeRect(100, 200, 200, 250)).SetSelected(true);
  Add(ed(), MakeLine(150, 220, 300, 300)).SetSelected(true);
  // The component dialog that follows is cancelled.
  win::ScopedModalHandler cancel([](QDialog&) { return int(QDialog::Rejected); });
  // Cancelling the dialog does not take the component back; it has already replaced the two
  // elements on the page.
  ed().MakeComponent();
  ASSERT_EQ(ed().Elements.size(), 2u);
  ASSERT_EQ(ed().Elements[1]->Kind, ekBauteil);
  auto& c = static_cast<TBauteil&>(*ed().Elements[1]);
  EXPECT_EQ(c.Graphics->Members.size(), 2u);
  EXPECT_EQ(c.Graphics->Members[0]->Kind, ekRechteck);
  EXPECT_TRUE(c.Selected);
  // The gathered graphics reach from (100, 200) to (300, 300). Both labels start at the left edge,
  // the value 60 units above the top (200 - 60 = 140) and the name 95 above it (200 - 95 = 105).
  EXPECT_EQ(c.ValueLabel->Position, (TFloatPoint{100, 140}));
  EXPECT_EQ(c.NameLabel->Position, (TFloatPoint{100, 105}));
  EXPECT_EQ(c.NameLabel->Font.height, 24);
  EXPECT_EQ(c.ValueLabel->Font.height, 24);
  EXPECT_TRUE(c.NameLabel->Text.empty());
  // The component is a new object, so the editor has to connect its events and those of its
  // labels, as for any other element of the page.
  EXPECT_TRUE(c.OnSetupCanvas);
  EXPECT_TRUE(c.NameLabel->OnTextChanged);
  EXPECT_EQ(ed().UndoList.size(), 1u);
  ed().Undo();
  EXPECT_EQ(ed().Elements.size(), 3u);

  // Nothing selected: no component, but the step is taken.
  for (const auto& e : ed().Elements) e->SetSelected(false);
  const auto before = Bytes(ed());
  ed().UndoList.clear();
  ed().MakeComponent();
  EXPECT_EQ(Bytes(ed()), before);
  EXPECT_EQ(ed().UndoList.size(), 1u);
}

TEST_F(Commands, AComponentMadeInTheBackgroundLayerIsABackgroundElement) {
  ed().BackgroundMode = true;
  TRechteck& r = Add(ed(), MakeRect(100, 200, 200, 250));
  r.SetBackground(true);
  r.SetSelected(true);
  win::ScopedModalHandler cancel([](QDialog&) { return int(QDialog::Rejected); });
  ed().MakeComponent();
  ASSERT_EQ(ed().Elements.size(), 1u);
  // The component takes the place of the rectangle and needs the flag itself; without it, it would
  // fall out of the layer being edited.
  EXPECT_TRUE(ed().Elements[0]->Background);
}

TEST_F(Commands, SplittingTwoNeighbouringComponentsSplitsBoth) {
  // The two components lie next to each other in the list. When the first is removed the second
  // moves into its index, so a loop that simply went on to the next index would skip it.
  for (float x : {100.0f, 300.0f}) {
    auto c = std::make_unique<TBauteil>();
    c->Graphics->Members.push_back(MakeRect(x, 100, x + 50, 150));
    c->Graphics->Members.push_back(MakeLine(x, 100, x + 50, 150));
    Add(ed(), std::move(c)).SetSelected(true);
  }
  Add(ed(), MakeLine(0, 0, 10, 10));
  ed().ShowSelectionFrame();
  ed().SplitComponent();
  ASSERT_EQ(ed().Elements.size(), 5u);
  // The parts are appended at the end, so the unselected line is now first. The parts follow in
  // the order of their components and, within each, in the order of its members.
  EXPECT_EQ(ed().Elements[0]->Kind, ekLinie);
  EXPECT_FALSE(ed().Elements[0]->Selected);
  const TElementKind kinds[] = {ekRechteck, ekLinie, ekRechteck, ekLinie};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(ed().Elements[i + 1]->Kind, kinds[i]);
    EXPECT_TRUE(ed().Elements[i + 1]->Selected);
  }
  EXPECT_EQ(static_cast<TRechteck&>(*ed().Elements[3]).Rect.x1, 300);
  EXPECT_EQ(ed().UndoList.size(), 2u);  // one step per component
  EXPECT_TRUE(ed().FrameShown);
}

TEST_F(Commands, GuidesAreAddedNearTheVisibleCornerAndDeletedWhenMarked) {
  page.box.SetHorzPosition(200);
  page.box.SetVertPosition(100);
  ed().AddVerticalGuide();
  ed().AddHorizontalGuide();
  ASSERT_EQ(ed().VGuides.size(), 1u);
  ASSERT_EQ(ed().HGuides.size(), 1u);
  // The scroll position is read back from the box, which may limit what was asked for. At zoom 1 a
  // pixel is one unit, so the guide lies 50 units in from the visible corner.
  EXPECT_FLOAT_EQ(ed().VGuides[0].Position, float(page.box.HorzPosition()) + 50);
  EXPECT_FLOAT_EQ(ed().HGuides[0].Position, float(page.box.VertPosition()) + 50);
  EXPECT_EQ(ed().VGuides[0].PreviousPosition, ed().VGuides[0].Position);
  ed().AddVerticalGuide();
  ed().VGuides[0].Marked = true;
  ed().HGuides[0].Marked = true;
  ed().DeleteMarkedGuides();
  EXPECT_EQ(ed().VGuides.size(), 1u);
  EXPECT_TRUE(ed().HGuides.empty());
  EXPECT_TRUE(ed().UndoList.empty());
}

// COLORS.DAT lives in the program folder, which TARVO_HOME names.
class Colorize : public Commands {
 protected:
  // The directory exists before this body runs, and the destructor removes the variable before the
  // directory is deleted.
  Colorize() { setenv("TARVO_HOME", dir.path().toLocal8Bit().constData(), 1); }
  ~Colorize() override { unsetenv("TARVO_HOME"); }
  QString file() const { return dir.filePath(QStringLiteral("COLORS.DAT")); }
  QTemporaryDir dir;
};

TEST_F(Colorize, TheChosenColourGoesToTheSelectionAndTheCustomColoursToTheFile) {
  {
    // The inner block closes the file, so its contents are written out before the editor reads
    // them.
    QFile f(file());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("ColorA=0000ff\nColorB=\nColorC=zz\nnonsense\nColorP=123456\n");
  }
  TRechteck& r = Add(ed(), MakeRect(100, 100, 200, 150));
  r.NoFill = false;
  r.FillColor = 0x00FF00;
  r.SetSelected(true);
  TRechteck& other = Add(ed(), MakeRect(300, 100, 400, 150));
  int shown = 0;
  win::ScopedModalHandler handler([&](QDialog& d) {
    ++shown;
    // The letters A to P stand for the custom colours 0 to 15. The hex digits are in the order
    // blue, green, red: 123456 is red 0x56, green 0x34, blue 0x12.
    EXPECT_EQ(QColorDialog::customColor(0), QColor(0xff, 0, 0));  // $0000FF is red
    EXPECT_EQ(QColorDialog::customColor(15), QColor(0x56, 0x34, 0x12));
    // The custom colours are static in QColorDialog and can be set without the dialog object. Slot
    // 1 is ColorB, and pure blue is written as ff0000.
    QColorDialog::setCustomColor(1, QColor(0, 0, 0xff));
    static_cast<QColorDialog&>(d).setCurrentColor(QColor(0x10, 0x20, 0x30));
    return int(QDialog::Accepted);
  });
  ed().ColorizeElements();
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(r.PenColor, gdi::RGB(0x10, 0x20, 0x30));
  EXPECT_EQ(other.PenColor, 0u);
  EXPECT_EQ(ed().UndoList.size(), 1u);
  QFile f(file());
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray text = f.readAll();
  // The value zz cannot be read, so ColorC is written empty. Lines end in CR LF although the file
  // that was read had LF alone.
  for (const char* line :
       {"ColorA=0000ff\r\n", "ColorB=ff0000\r\n", "ColorC=\r\n", "ColorP=123456\r\n"})
    EXPECT_TRUE(text.contains(line)) << line << text.constData();
}

TEST_F(Colorize, CancelLeavesTheFileAndThePageAlone) {
  TRechteck& r = Add(ed(), MakeRect(100, 100, 200, 150));
  r.SetSelected(true);
  const auto before = Bytes(ed());
  win::ScopedModalHandler handler([&](QDialog& d) {
    static_cast<QColorDialog&>(d).setCurrentColor(QColor(0x10, 0x20, 0x30));
    return int(QDialog::Rejected);
  });
  ed().ColorizeElements();
  // There was no file before, so cancelling must not create one, not even with unchanged colours.
  EXPECT_FALSE(QFile::exists(file()));
  EXPECT_EQ(Bytes(ed()), before);
  EXPECT_TRUE(ed().UndoList.empty());
}

}  // namespace
}  // namespace tarvo
