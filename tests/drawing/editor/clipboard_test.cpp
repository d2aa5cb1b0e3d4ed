/*
 * Checks what copy, cut, paste, duplicate and delete do to an editor page, to its undo list and to
 * the clipboard. CopySelection writes the selected elements as a block into a memory stream that
 * both pages share. Paste reads that block, appends the elements selected and enters tmPlace, and
 * a click or a right click then ends the placing. Most tests mark elements, show the selection
 * frame and run a command, then compare the page's bytes, or its elements, with what was there
 * before.
 */
#include <gtest/gtest.h>

#include <QClipboard>
#include <QCursor>
#include <QGuiApplication>
#include <QMimeData>
#include <memory>
#include <vector>

#include "drawing/editor/editor.h"
#include "drawing/model/component.h"
#include "drawing/model/group.h"
#include "drawing/model/pinlabel.h"
#include "drawing/model/polyline.h"
#include "drawing/model/text.h"
#include "editor_fixture.h"
#include "mouse_fixture.h"
#include "platform/win/modal.h"

namespace tarvo {
namespace {

using test::Add;
using test::Bytes;
using test::Click;
using test::HostedPage;
using test::MakeLine;
using test::MakeRect;

// Makes an automatically numbered component whose graphics are one 40 x 20 rectangle at (x, y).
// Prefix and AutoNumber are set before SetNumber, so the number is given to a component that
// already has both.
std::unique_ptr<TBauteil> MakeComponent(const std::string& prefix, std::int32_t number,
                                        float x = 300, float y = 300) {
  auto c = std::make_unique<TBauteil>();
  c->Prefix = prefix;
  c->AutoNumber = true;
  c->Graphics->Members.push_back(MakeRect(x, y, x + 40, y + 20));
  c->SetNumber(number);
  return c;
}

// Two pages of 400 x 300 pixels at zoom 1 sharing one clipboard, as the main window's pages do.
// The mouse rests inside the boxes, away from the edges that scroll.
class Clipboard : public ::testing::Test {
 protected:
  Clipboard() {
    for (TEditor* e : {a.ed, b.ed}) {
      e->ClipboardStream = &stream;
      // This handler puts a page back into tmSelect when a tool ends; the tests look for that mode
      // after a paste is placed or discarded.
      e->OnToolFinished = [](TEditor* ed) {
        ed->ToolMode = tmSelect;
        ed->ApplyMode();
      };
    }
    QCursor::setPos(a.box.ClientArea()->mapToGlobal(QPoint(150, 125)));
  }
  // The mouse rests at (150, 125) of the page's box when the paste starts.
  void PasteOn(HostedPage& h) {
    // QCursor works in screen coordinates and each page has its own box, so the point is mapped
    // anew for the page that is pasted on.
    QCursor::setPos(h.box.ClientArea()->mapToGlobal(QPoint(150, 125)));
    h.ed->Paste();
  }
  // SetSelected marks a single element; the frame belongs to the page and has to be shown by a
  // call of its own once the marks are set.
  void SelectAll(TEditor& e) {
    for (const auto& el : e.Elements) el->SetSelected(true);
    e.ShowSelectionFrame();
  }
  // The place mode ends with a click where the centre of the pasted elements started.
  void PlaceUnmoved(TEditor& e) {
    // The start point is copied first, so the move and the click use the same place even if the
    // move changes DownPoint.
    const gdi::Point p = e.DownPoint;
    e.MouseMove(vcl::ssLeft, p.x, p.y);
    Click(e, p.x, p.y);
  }

  // Both editors hold the address of this stream. It is declared before the pages and so is
  // destroyed after them.
  vcl::TMemoryStream stream;
  test::KeyState keys;
  HostedPage a{400, 300, 1.0f};
  HostedPage b{400, 300, 1.0f};
};

TEST_F(Clipboard, CopyAndPasteOnAnotherPageGiveTheSameBytes) {
  TEditor& p1 = *a.ed;
  Add(p1, MakeLine(100, 100, 200, 150));
  Add(p1, MakeRect(120, 110, 220, 190));
  auto poly = std::make_unique<TPolygon>();
  poly->Points = {{100, 100}, {180, 120}, {140, 190}};
  Add(p1, std::move(poly));
  auto text = std::make_unique<TText>();
  text->Position = {110, 130};
  text->SetText("R1 10k");
  Add(p1, std::move(text));
  Add(p1, MakeComponent("R", 4, 150, 100));
  SelectAll(p1);
  // Everything is selected, so the block of the selection equals the page's own bytes and one
  // value serves to check both the stream and the page.
  const auto before = Bytes(p1);

  p1.CopySelection();
  EXPECT_EQ(stream.Bytes(), before) << "the clipboard holds the block of the selection";
  EXPECT_EQ(Bytes(p1), before);

  // The system clipboard gets the picture: an enhanced metafile, which begins with its header.
  const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
  ASSERT_NE(mime, nullptr);
  const QByteArray emf = mime->data(QStringLiteral("image/emf"));
  // The header of an enhanced metafile takes at least 88 bytes. Its signature stands at byte 40,
  // after type and size (4 + 4) and two rectangles (16 + 16).
  ASSERT_GE(emf.size(), 88);
  EXPECT_EQ(std::uint8_t(emf[0]), 1);  // EMR_HEADER
  EXPECT_EQ(emf.mid(40, 4), QByteArray(" EMF"));

  TEditor& p2 = *b.ed;
  PasteOn(b);
  EXPECT_EQ(p2.ToolMode, tmPlace);
  ASSERT_EQ(p2.Elements.size(), 5u);
  for (const auto& e : p2.Elements) EXPECT_TRUE(e->Selected);
  PlaceUnmoved(p2);
  EXPECT_EQ(p2.ToolMode, tmSelect);
  // The component's automatic number follows the highest on the page, its own included.
  const auto& comp = static_cast<TBauteil&>(*p2.Elements[4]);
  EXPECT_EQ(comp.Number, 5);
  // The number is the one thing the paste has changed. With 4 put back, the pasted page must match
  // the copied one byte for byte.
  static_cast<TBauteil&>(*p2.Elements[4]).SetNumber(4);
  EXPECT_EQ(Bytes(p2), before);
}

// The two cut elements are the last ones of the page, and a paste appends. That is why the order
// comes back as well; had the first element been cut, it would return at the end and the bytes
// would differ.
TEST_F(Clipboard, CutThenPasteInPlaceRestoresThePage) {
  TEditor& p = *a.ed;
  Add(p, MakeLine(0, 0, 50, 50));
  Add(p, MakeRect(100, 100, 200, 150));
  Add(p, MakeLine(300, 200, 400, 200));
  p.Elements[1]->SetSelected(true);
  p.Elements[2]->SetSelected(true);
  p.ShowSelectionFrame();
  const auto before = Bytes(p);
  p.CutSelection();
  ASSERT_EQ(p.Elements.size(), 1u);
  EXPECT_EQ(p.UndoList.size(), 1u);
  PasteOn(a);
  PlaceUnmoved(p);
  EXPECT_EQ(Bytes(p), before);
  // One step for the cut and one for the paste; placing the elements adds no third.
  EXPECT_EQ(p.UndoList.size(), 2u);
}

TEST_F(Clipboard, PastedElementsFollowTheMouseAndLandWhereClicked) {
  TEditor& p = *a.ed;
  Add(p, MakeRect(100, 100, 200, 150));
  SelectAll(p);
  p.CopySelection();
  PasteOn(a);
  // The centre of the pasted rectangle starts at (150, 125) and goes with the mouse.
  EXPECT_EQ(p.DownPoint, (gdi::Point{150, 125}));
  // No button is held during this move, since the elements follow the mouse by themselves in the
  // place mode. From (150, 125) to (250, 225) is 100 both ways, which takes (100, 100, 200, 150)
  // to (200, 200, 300, 250).
  p.MouseMove(0, 250, 225);
  Click(p, 250, 225);
  ASSERT_EQ(p.Elements.size(), 2u);
  const auto& r = static_cast<TRechteck&>(*p.Elements[1]);
  EXPECT_EQ(r.Rect, (TFloatRect{200, 200, 300, 250}));
  EXPECT_TRUE(r.Selected);
  EXPECT_FALSE(p.Elements[0]->Selected);
}

TEST_F(Clipboard, DuplicateKeepsTheCopyInTheClipboard) {
  TEditor& p = *a.ed;
  Add(p, MakeRect(100, 100, 200, 150));
  SelectAll(p);
  p.DuplicateSelection();
  EXPECT_EQ(p.ToolMode, tmPlace);
  PlaceUnmoved(p);
  PasteOn(a);
  PlaceUnmoved(p);
  // The original, the duplicate and the paste. The third element exists only because
  // DuplicateSelection left its block in the stream.
  EXPECT_EQ(p.Elements.size(), 3u);
}

TEST_F(Clipboard, ARightClickDiscardsThePasteAndUndoFindsThePageAsBefore) {
  TEditor& p = *a.ed;
  Add(p, MakeRect(100, 100, 200, 150));
  SelectAll(p);
  p.CopySelection();
  const auto before = Bytes(p);
  PasteOn(a);
  test::RightClick(p, 200, 200);
  EXPECT_EQ(p.ToolMode, tmSelect);
  EXPECT_EQ(Bytes(p), before);
  // Whether the discarded paste leaves an undo step is not checked here. Either way Undo must give
  // the same page.
  p.Undo();
  EXPECT_EQ(Bytes(p), before);
}

TEST_F(Clipboard, PastingGoesIntoTheLayerBeingEditedAndFramesPinLabelsOfComponents) {
  TEditor& p = *a.ed;
  Add(p, MakeRect(100, 100, 200, 150));
  auto pin = std::make_unique<TKontakt>();
  pin->Position = {120, 120};
  pin->SetText("1");
  Add(p, std::move(pin));
  SelectAll(p);
  p.CopySelection();
  TEditor& q = *b.ed;
  // Both modes are set on the target page only: the layer and the frame of a pin label follow the
  // page that receives the elements, not the one they were copied from.
  q.BackgroundMode = true;
  q.ComponentMode = true;
  PasteOn(b);
  ASSERT_EQ(q.Elements.size(), 2u);
  for (const auto& e : q.Elements) EXPECT_TRUE(e->Background);
  EXPECT_TRUE(static_cast<TKontakt&>(*q.Elements[1]).Framed);
}

TEST_F(Clipboard, AutomaticNumbersContinueAfterTheHighestOfThePrefix) {
  struct Case {
    std::vector<std::int32_t> onPage;  // R components already on the page
    std::vector<std::int32_t> pasted;  // R components copied
    std::vector<std::int32_t> expected;
  };
  // The highest number counts the page and the whole pasted block, and it grows with each number
  // given. In the last case 3, 1 and 20 give 20, so the first component becomes 21 and the second,
  // now after 21, becomes 22.
  const Case cases[] = {
      {{12}, {7}, {13}},
      {{12}, {7, 7}, {13, 14}},
      {{}, {7}, {8}},
      {{3}, {1, 20}, {21, 22}},
  };
  for (const Case& c : cases) {
    // Each case gets fresh editors, so no numbers are left from the case before; the next copy
    // replaces what is in the shared stream.
    TEditor src, dst;
    src.ClipboardStream = dst.ClipboardStream = &stream;
    for (std::int32_t n : c.pasted) Add(src, MakeComponent("R", n)).SetSelected(true);
    Add(src, MakeComponent("C", 40)).SetSelected(true);
    src.ShowSelectionFrame();
    src.CopySelection();
    for (std::int32_t n : c.onPage) Add(dst, MakeComponent("R", n));
    // A component inside a group does not count.
    auto g = std::make_unique<TGruppe>();
    g->Members.push_back(MakeComponent("R", 99));
    Add(dst, std::move(g));
    dst.Paste();
    std::vector<std::int32_t> got;
    // The pasted elements begin after the components of the page and the one group. The C
    // component was added last, so it is the last one here too.
    for (std::size_t i = c.onPage.size() + 1; i < dst.Elements.size(); ++i) {
      const auto& comp = static_cast<TBauteil&>(*dst.Elements[i]);
      if (comp.Prefix == "R") got.push_back(comp.Number);
    }
    EXPECT_EQ(got, c.expected);
    // Prefixes are counted apart: the only C is 40, its own number included, so it becomes 41
    // whatever the R components get.
    EXPECT_EQ(static_cast<TBauteil&>(*dst.Elements.back()).Number, 41);
  }
}

TEST_F(Clipboard, ABlockThatCannotBeReadIsRefusedWithAMessage) {
  TEditor& p = *a.ed;
  Add(p, MakeRect(100, 100, 200, 150));
  Add(p, MakeLine(10, 10, 90, 90));
  SelectAll(p);
  p.CopySelection();
  const std::vector<std::uint8_t> good = stream.Bytes();
  for (const auto& e : p.Elements) e->SetSelected(false);
  p.HideSelectionFrame();
  const auto before = Bytes(p);

  // A block begins with a count of four bytes, low byte first. The second block thus announces one
  // element, the third 0x7FFFFFFF of them.
  const std::vector<std::vector<std::uint8_t>> corrupt{
      {good.begin(), good.end() - 3},  // cut short
      {0x01, 0, 0, 0, 0x63, 1, 2, 3},  // an unknown kind
      {0xFF, 0xFF, 0xFF, 0x7F},        // a count far beyond the bytes
      {0x05},                          // not even a count
  };
  for (const auto& bytes : corrupt) {
    stream.Clear();
    stream.WriteBuffer(bytes.data(), std::int64_t(bytes.size()));
    std::string shown;
    // The handler answers the modal message box, which would otherwise wait for a user. It lives
    // for one pass of the loop, so its count of 1 means one message per block.
    win::ScopedModalHandler handler([&](QDialog& d) {
      shown = win::MessageBoxText(d);
      return int(win::IDOK);
    });
    p.Paste();
    EXPECT_EQ(handler.Count(), 1);
    EXPECT_NE(shown.find("Zwischenablage"), std::string::npos) << shown;
    // A refused block must leave nothing behind: no partly read elements, no undo step and no
    // place mode.
    EXPECT_EQ(Bytes(p), before);
    EXPECT_TRUE(p.UndoList.empty());
    EXPECT_EQ(p.ToolMode, tmSelect);
  }
}

TEST_F(Clipboard, CopyingNothingLeavesAnEmptyBlockThatPastesNothing) {
  TEditor& p = *a.ed;
  Add(p, MakeRect(100, 100, 200, 150));
  // Text is put on the system clipboard first, to show that copying an empty selection does not
  // replace it with an empty picture.
  QGuiApplication::clipboard()->setText(QStringLiteral("the user's text"));
  p.CopySelection();
  // An empty selection is written as four 0xFF bytes, not as a count of zero, and Paste takes this
  // as nothing to do rather than as a damaged block.
  EXPECT_EQ(stream.Bytes(), (std::vector<std::uint8_t>{0xFF, 0xFF, 0xFF, 0xFF}));
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("the user's text"));
  p.Paste();
  EXPECT_EQ(p.ToolMode, tmSelect);
  EXPECT_TRUE(p.UndoList.empty());
}

TEST_F(Clipboard, DeleteKeepsUndeletableElementsSelected) {
  TEditor& p = *a.ed;
  Add(p, MakeRect(100, 100, 200, 150));
  Add(p, MakeRect(300, 100, 400, 150)).Undeletable = true;
  Add(p, MakeLine(0, 0, 50, 50));
  p.Elements[0]->SetSelected(true);
  p.Elements[1]->SetSelected(true);
  p.ShowSelectionFrame();
  int changes = 0;
  p.OnChange = [&](TEditor*) { ++changes; };
  p.DeleteSelection();
  ASSERT_EQ(p.Elements.size(), 2u);
  // The rectangle before it is gone, so the undeletable one has moved from index 1 to 0. It stays
  // selected although the frame is hidden.
  EXPECT_TRUE(p.Elements[0]->Undeletable);
  EXPECT_TRUE(p.Elements[0]->Selected);
  EXPECT_EQ(p.UndoList.size(), 1u);
  EXPECT_FALSE(p.FrameShown);
  EXPECT_GE(changes, 1);
  p.Undo();
  EXPECT_EQ(p.Elements.size(), 3u);
}

TEST_F(Clipboard, DeleteWithOnlyAMarkedGuideTakesNoUndoStep) {
  TEditor& p = *a.ed;
  Add(p, MakeRect(100, 100, 200, 150));
  THilfslinieV v;
  v.Marked = true;
  p.VGuides.push_back(v);
  // The unmarked guide moves to index 0 once the marked one before it is removed. The rectangle is
  // not selected and stays.
  p.VGuides.push_back(THilfslinieV{});
  THilfslinieH h;
  h.Marked = true;
  p.HGuides.push_back(h);
  p.DeleteSelection();
  EXPECT_EQ(p.VGuides.size(), 1u);
  EXPECT_FALSE(p.VGuides[0].Marked);
  EXPECT_TRUE(p.HGuides.empty());
  EXPECT_EQ(p.Elements.size(), 1u);
  EXPECT_TRUE(p.UndoList.empty());
}

TEST_F(Clipboard, DirectDeleteNeedsNoFrameAndTakesNoStep) {
  TEditor& p = *a.ed;
  p.DirectDelete = true;
  // Only the element's mark is set and no frame is shown. With DirectDelete the mark is enough,
  // and as no step is recorded this deletion cannot be undone.
  Add(p, MakeRect(100, 100, 200, 150)).SetSelected(true);
  p.DeleteSelection();
  EXPECT_TRUE(p.Elements.empty());
  EXPECT_TRUE(p.UndoList.empty());
}

TEST_F(Clipboard, DeletingTheElementWhoseHandlesAreShownLeavesNoHandleBehind) {
  TEditor& p = *a.ed;
  auto pl = std::make_unique<TPolyline>();
  pl->Points = {{100, 100}, {200, 100}, {200, 200}};
  Add(p, std::move(pl)).SetSelected(true);
  p.ShowVertexHandles();
  p.ShowSelectionFrame();
  ASSERT_EQ(p.Changer.Points().size(), 3u);
  // The handles refer to the points inside the polyline and NodeEditElement to the polyline
  // itself. Deleting it frees both, so the handles must be dropped and the pointer cleared before
  // the next drawing.
  p.NodeEditElement = p.Elements[0].get();
  p.NodeEditIndex = 1;
  p.DeleteSelection();
  EXPECT_TRUE(p.Elements.empty());
  EXPECT_TRUE(p.Changer.Points().empty());
  EXPECT_EQ(p.NodeEditElement, nullptr);
  p.Repaint();  // nothing reaches the freed element
}

TEST_F(Clipboard, NothingHappensWhileTheButtonIsDownOrALabelIsDragged) {
  TEditor& p = *a.ed;
  Add(p, MakeRect(100, 100, 200, 150));
  SelectAll(p);
  p.CopySelection();
  const auto clip = stream.Bytes();
  // One flag is set at a time, to show that either of them blocks the commands. The rectangle is
  // selected and the stream holds a good block, so each command would have something to do.
  for (int state = 0; state < 2; ++state) {
    p.ButtonDown = state == 0;
    p.LabelDragged = state == 1;
    p.Paste();
    p.DeleteSelection();
    p.CutSelection();
    p.DuplicateSelection();
    EXPECT_EQ(p.Elements.size(), 1u);
    EXPECT_EQ(p.ToolMode, tmSelect);
    EXPECT_TRUE(p.UndoList.empty());
    EXPECT_EQ(stream.Bytes(), clip);
  }
  p.ButtonDown = p.LabelDragged = false;
  // While an element is under construction it must stay the last one.
  p.Creating = true;
  p.Paste();
  EXPECT_EQ(p.Elements.size(), 1u);
  EXPECT_TRUE(p.UndoList.empty());
  p.Creating = false;
}

}  // namespace
}  // namespace tarvo
