/*
 * Checks undo and redo, which keep snapshots of the page's elements in two lists. PushUndo is
 * called before a change; alternatively BeginUndoStep takes the snapshot early and PushUndo
 * commits it once the operation is over. Undo and Redo rebuild the elements from a snapshot, so
 * pointers to the former elements must be given up. States are compared by their serialised bytes
 * or by the element count, and the change callback is counted to show when a call did nothing.
 */
#include <gtest/gtest.h>

#include <vector>

#include "drawing/editor/editor.h"
#include "drawing/model/polyline.h"
#include "editor_fixture.h"

namespace tarvo {
namespace {

using test::MakeLine;
using test::MakeRect;

// Serialises the elements, so two states can be compared as a whole without naming single fields.
std::vector<std::uint8_t> Bytes(TEditor& e) {
  vcl::TMemoryStream s;
  e.SaveElements(s, false);
  return s.Bytes();
}

TEST(EditorUndo, ChangesUndoneAndRedoneRestoreTheElementBytes) {
  TEditor e;
  int changes = 0;
  e.OnChange = [&](TEditor*) { ++changes; };
  // states[i] is the page after i changes, with the empty page at 0, so the first undo has to
  // arrive at states[2].
  std::vector<std::vector<std::uint8_t>> states{Bytes(e)};
  e.PushUndo();
  e.Elements.push_back(MakeLine(10, 20, 30, 40));
  states.push_back(Bytes(e));
  e.PushUndo();
  e.Elements.push_back(MakeRect(100, 100, 200, 150));
  states.push_back(Bytes(e));
  e.PushUndo();
  e.Elements[0]->MoveBy({5, 5});
  auto bg = std::make_unique<TPolygon>();
  bg->Points = {{0, 0}, {100, 0}, {50, 80}};
  bg->SetBackground(true);
  e.Elements.push_back(std::move(bg));
  states.push_back(Bytes(e));
  EXPECT_EQ(changes, 3);

  for (int i = 3; i > 0; --i) {
    e.Undo();
    EXPECT_EQ(Bytes(e), states[i - 1]) << i;
  }
  EXPECT_EQ(e.UndoList.size(), 0u);
  EXPECT_EQ(e.RedoList.size(), 3u);
  for (int i = 1; i <= 3; ++i) {
    e.Redo();
    EXPECT_EQ(Bytes(e), states[i]) << i;
  }
  // Three pushes, three undos and three redos notify once each; adding to Elements directly does
  // not.
  EXPECT_EQ(changes, 9);
  for (const auto& el : e.Elements) EXPECT_FALSE(el->Selected);
}

TEST(EditorUndo, ANewChangeEmptiesRedo) {
  TEditor e;
  e.PushUndo();
  e.Elements.push_back(MakeLine(0, 0, 10, 10));
  e.Undo();
  ASSERT_EQ(e.RedoList.size(), 1u);
  // Recording a step is enough to empty the redo list, even though no element is changed after it.
  e.PushUndo();
  EXPECT_TRUE(e.RedoList.empty());
  e.Redo();
  EXPECT_TRUE(e.Elements.empty());
}

TEST(EditorUndo, NothingHappensWhileDraggingOrDrawingOrWithoutHistory) {
  TEditor e;
  int changes = 0;
  e.OnChange = [&](TEditor*) { ++changes; };
  e.Undo();
  e.Redo();
  e.PushUndo();
  // PushUndo has already notified, so the count starts again before the calls that must be
  // ignored.
  changes = 0;
  e.Elements.push_back(MakeLine(0, 0, 10, 10));
  e.ButtonDown = true;
  e.Undo();
  e.ButtonDown = false;
  e.Creating = true;
  e.Undo();
  EXPECT_EQ(e.Elements.size(), 1u);
  EXPECT_EQ(changes, 0);
  e.Creating = false;
  e.Undo();
  EXPECT_TRUE(e.Elements.empty());
  EXPECT_EQ(changes, 1);
}

TEST(EditorUndo, KeepsThirtyOneSteps) {
  TEditor e;
  for (int i = 0; i < 32; ++i) {
    e.PushUndo();
    e.Elements.push_back(MakeLine(float(i), 0, 10, 10));
    EXPECT_EQ(e.UndoList.size(), std::size_t(std::min(i + 1, 31)));
  }
  int steps = 0;
  while (!e.UndoList.empty()) {
    e.Undo();
    ++steps;
  }
  // The 32nd push drops the oldest snapshot, that of the empty page. The last undo therefore
  // reaches the page with one line.
  EXPECT_EQ(steps, 31);
  EXPECT_EQ(e.Elements.size(), 1u);
}

TEST(EditorUndo, APendingStepRestoresTheStateFromBeforeTheOperation) {
  TEditor e;
  e.Elements.push_back(MakeLine(0, 0, 10, 10));
  const auto before = Bytes(e);
  // Takes the snapshot now and holds it as pending; PushUndo then files this one and not the moved
  // state.
  e.BeginUndoStep();
  e.Elements[0]->MoveBy({50, 50});  // the drag
  e.PushUndo();                     // committed at its end
  EXPECT_EQ(e.PendingUndo->Size(), 0);
  e.Undo();
  EXPECT_EQ(Bytes(e), before);
}

TEST(EditorUndo, AStepThatChangedNothingIsPassedOver) {
  TEditor e;
  e.PushUndo();
  e.Elements.push_back(MakeLine(0, 0, 10, 10));
  e.BeginUndoStep();  // a click that moved nothing, committed all the same
  e.PushUndo();
  // A single call passes over the step that equals the present page and restores the one before
  // it, which uses up both.
  e.Undo();
  EXPECT_TRUE(e.Elements.empty());
  EXPECT_TRUE(e.UndoList.empty());
  // A dropped step leaves nothing to commit.
  e.Redo();
  e.BeginUndoStep();
  e.DropUndoStep();
  EXPECT_EQ(e.PendingUndo->Size(), 0);
}

TEST(EditorUndo, HandlesAreForgottenWithTheElementsTheyHeld) {
  TEditor e;
  e.Elements.push_back(MakeLine(0, 0, 10, 10));
  e.PushUndo();
  e.Elements[0]->SetSelected(true);
  e.ShowVertexHandles();
  e.ShowSelectionFrame();
  ASSERT_TRUE(e.Changer.IsFor(e.Elements[0].get()));
  e.NodeEditElement = e.Elements[0].get();
  e.Elements[0]->MoveBy({1, 1});
  // The old elements go away here, so handles, frame and NodeEditElement have to let go of them;
  // the repaint at the end would otherwise work with stale pointers.
  e.Undo();
  EXPECT_TRUE(e.Changer.Points().empty());
  EXPECT_FALSE(e.NodesShown);
  EXPECT_FALSE(e.FrameShown);
  EXPECT_EQ(e.NodeEditElement, nullptr);
  e.Repaint();
}

TEST(EditorUndo, AnEmptySnapshotLeavesAnEmptyPageThatShowsAtTheNextPaint) {
  TEditor e;
  e.SetZoom(1.0f);
  e.PushUndo();
  // The snapshot of an empty page is just the 32-bit element count, with nothing after it.
  EXPECT_EQ(e.UndoList[0]->Size(), 4);
  e.Elements.push_back(MakeRect(100, 100, 300, 300, 0x0000FF));
  e.Repaint();
  ASSERT_EQ(test::PixelAt(e, 155, 155), QColor(255, 0, 0));
  e.Undo();
  EXPECT_TRUE(e.Elements.empty());
  // Undo itself has to mark the page for painting, since no Repaint follows; otherwise the red
  // pixel would stay.
  e.Update();
  EXPECT_EQ(test::PixelAt(e, 155, 155), test::Rgb(DefaultScreenPalette()[0]));
}

TEST(EditorUndo, ASnapshotThatCannotBeReadLeavesThePage) {
  TEditor e;
  e.PushUndo();
  e.UndoList[0]->Clear();
  e.UndoList[0]->WriteInt32(5);  // five elements announced, none there
  e.Elements.push_back(MakeLine(0, 0, 10, 10));
  const auto before = Bytes(e);
  // The read has to fail before the present elements are given up, so that the exception leaves
  // the page as it was.
  EXPECT_THROW(e.Undo(), vcl::EReadError);
  EXPECT_EQ(Bytes(e), before);
}

}  // namespace
}  // namespace tarvo
