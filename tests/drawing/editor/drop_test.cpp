/*
 * Follows a library entry from the press in the library view through the drag over a page to the
 * drop or its cancellation. The press writes the entry to a transfer stream, and the first
 * DragOver reads it back and inserts a copy, which later calls move. DropComponent then keeps the
 * copy if the target is the page, or removes it otherwise. The fixture joins library and page by
 * giving both the same stream. Most tests call the page directly, one goes through the mouse
 * handlers, and the last covers the value dialog alone.
 */
#include <gtest/gtest.h>

#include <QMessageBox>

#include <QLineEdit>
#include <QPushButton>

#include "bibo_fixture.h"
#include "drawing/editor/value_dialog.h"
#include "drawing/model/globals.h"
#include "drawing/model/group.h"
#include "mouse_fixture.h"
#include "platform/win/modal.h"

namespace tarvo::test {
namespace {

// A page that counts its paints.
class CountingPage : public TEditor {
 public:
  using TEditor::TEditor;
  // Compared before and after a drag step to tell whether that step repainted the page.
  int paints = 0;

 protected:
  void Paint() override {
    ++paints;
    TEditor::Paint();
  }
};

// A page at zoom 1 beside a library whose first entry has been pressed, so that the transfer
// stream holds it.
class DropFixture : public ::testing::Test {
 protected:
  DropFixture() {
    pageBox.resize(400, 300);
    page = new CountingPage(pageBox.ClientArea());
    page->SetZoom(1.0f);
    // This is the link between the two sides: without the shared stream the page would have
    // nothing to insert from.
    page->TransferStream = &lib.transfer;
    page->OnGetTextVariable = [](TElement* t) {
      static_cast<TText*>(t)->DisplayText = static_cast<TText*>(t)->Text;
    };
    pageBox.show();
    QApplication::processEvents();
    auto c = MakeComponentOf(3, 4, 43, 24);
    c->Prefix = "R";
    c->ShowValue = true;
    c->ValueLabel->Position = {3, 30};
    c->ValueLabel->SetText("10k");
    // Tests change the entry through this pointer. They must do so before PressEntry, because the
    // page sees only what the press wrote to the stream.
    entry = &lib.Add(std::move(c));
    // The entry needs its place in the view before PressEntry can hit it at 50, 50.
    lib.view->Relayout();
  }
  void PressEntry() { lib.view->MouseDown(vcl::mbLeft, vcl::ssLeft, 50, 50); }
  // Makes one drag step with the library view as its source and returns whether the page accepted
  // it. An accepted step may already have changed the page.
  bool Over(int x, int y) {
    bool accept = false;
    page->DragOver(lib.view, x, y, vcl::dsDragMove, accept);
    return accept;
  }
  // The copy is inserted as the last element. The cast is unchecked, so this is valid only after
  // an accepted drag.
  TBauteil& Dropped() { return static_cast<TBauteil&>(*page->Elements.back()); }

  KeyState keys;
  HostedLibrary lib;
  vcl::TScrollBoxEx pageBox;
  CountingPage* page;
  TBauteil* entry;
};

TEST_F(DropFixture, TheFirstDragOverInsertsACopyThatFollowsTheMouseOnTheGrid) {
  Add(*page, MakeLine(0, 0, 50, 0));
  PressEntry();
  ASSERT_TRUE(Over(101, 57));
  EXPECT_TRUE(page->LibraryDropInserted);
  ASSERT_EQ(page->Elements.size(), 2u);
  EXPECT_EQ(page->UndoList.size(), 1u);
  EXPECT_EQ(lib.view->DragCursor, vcl::crNone);
  // The top-left of the bounds under the mouse, then the connection point onto the grid.
  const TFloatPoint r = Dropped().GetRefPoint();
  // A remainder of 0 by 10 means a grid point. The connection point has to lie on the grid, not
  // the corner of the bounds, so the corner is only expected within 10 units of the mouse.
  EXPECT_FLOAT_EQ(std::remainder(r.x + Dropped().ConnectionOffset.x, 10.0f), 0);
  EXPECT_FLOAT_EQ(std::remainder(r.y + Dropped().ConnectionOffset.y, 10.0f), 0);
  EXPECT_NEAR(Dropped().GetBounds(page->Canvas()).x1, 101, 10);
  EXPECT_NEAR(Dropped().GetBounds(page->Canvas()).y1, 57, 10);

  // The same place again: nothing moves, nothing is painted, nothing more is inserted.
  QApplication::processEvents();
  const int paints = page->paints;
  const auto bytes = Bytes(*page);
  ASSERT_TRUE(Over(101, 57));
  EXPECT_EQ(page->paints, paints);
  EXPECT_EQ(Bytes(*page), bytes);
  ASSERT_TRUE(Over(161, 57));
  // No events are processed in between, so the count can only rise if DragOver itself paints.
  EXPECT_GT(page->paints, paints);
  EXPECT_EQ(page->Elements.size(), 2u);
  // The move changes the inserted copy without a further undo step, so one undo takes back the
  // whole drag.
  EXPECT_EQ(page->UndoList.size(), 1u);
  EXPECT_NEAR(Dropped().GetBounds(page->Canvas()).x1, 161, 10);
}

TEST_F(DropFixture, ADropOnThePageKeepsAndSelectsTheCopyWithItsNextNumber) {
  for (int n : {3, 7}) {
    auto c = MakeComponentOf(0, 0, 10, 10);
    c->Prefix = "R";
    c->Number = n;
    Add(*page, std::move(c));
  }
  auto group = std::make_unique<TGruppe>();
  auto inner = MakeComponentOf(0, 0, 10, 10);
  inner->Prefix = "R";
  inner->Number = 20;  // inside a group: does not count
  group->Members.push_back(std::move(inner));
  page->Elements.push_back(std::move(group));
  auto other = MakeComponentOf(0, 0, 10, 10);
  other->Prefix = "RX";
  other->Number = 30;
  Add(*page, std::move(other));

  entry->AutoNumber = true;
  PressEntry();
  ASSERT_TRUE(Over(200, 200));
  // One more than 7, the highest number among the page's own components with prefix R. The gap
  // after 3 is not filled, and neither the 20 inside the group nor the 30 of prefix RX counts.
  EXPECT_EQ(Dropped().Number, 8);
  EXPECT_EQ(Dropped().NameLabel->Text, "R8");
  page->DropComponent(page);
  EXPECT_FALSE(page->LibraryDropInserted);
  EXPECT_TRUE(Dropped().Selected);
  EXPECT_TRUE(page->FrameShown);
  // Two numbered components, the group, the RX component and the copy.
  EXPECT_EQ(page->Elements.size(), 5u);
}

TEST_F(DropFixture, ADropElsewhereLeavesThePageAsItWasWithOneMoreUndoStep) {
  Add(*page, MakeLine(0, 0, 50, 0)).SetSelected(true);
  const auto bytes = Bytes(*page);
  // Covers a drop back on the library and one on no target at all; both must take the copy away
  // again.
  for (QObject* target : {static_cast<QObject*>(lib.view), static_cast<QObject*>(nullptr)}) {
    PressEntry();
    ASSERT_TRUE(Over(100, 100));
    EXPECT_FALSE(page->Elements[0]->Selected);  // everything was deselected
    page->DropComponent(target);
    EXPECT_FALSE(page->LibraryDropInserted);
    EXPECT_EQ(page->Elements.size(), 1u);
    // The drag leaves the line deselected, so it is selected again to match the state in which the
    // bytes were taken.
    page->Elements[0]->SetSelected(true);
    EXPECT_EQ(Bytes(*page), bytes);
  }
  // Each cancelled drag leaves its undo step behind, one per pass of the loop.
  EXPECT_EQ(page->UndoList.size(), 2u);
  page->DropComponent(page);  // no drag pending: nothing
  EXPECT_EQ(page->Elements.size(), 1u);
}

TEST_F(DropFixture, TheValueIsAskedForOnlyWhenTheComponentWantsIt) {
  Language = 1;
  int shown = 0;
  win::ScopedModalHandler dialogs([&](QDialog& d) {
    ++shown;
    auto& w = dynamic_cast<TWertDlg&>(d);
    EXPECT_EQ(w.windowTitle(), "Request type/value");
    EXPECT_EQ(w.CancelBtn->text(), "&Cancel");
    EXPECT_EQ(w.Wert->text(), "10k");
    // The first dialog is accepted with 4k7 and the second rejected with 1M typed in, so a value
    // taken over in spite of the cancellation would show.
    w.Wert->setText(shown == 1 ? QStringLiteral("4k7") : QStringLiteral("1M"));
    return shown == 1 ? int(QDialog::Accepted) : int(QDialog::Rejected);
  });
  PressEntry();
  Over(100, 100);
  page->DropComponent(page);
  EXPECT_EQ(shown, 0);  // RequestValue is off
  EXPECT_EQ(Dropped().ValueLabel->Text, "10k");

  entry->RequestValue = true;
  PressEntry();
  Over(200, 100);
  page->DropComponent(page);
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(Dropped().ValueLabel->Text, "4k7");
  EXPECT_EQ(Dropped().ValueLabel->DisplayText, "4k7");  // through the text event
  PressEntry();
  Over(300, 100);
  page->DropComponent(page);
  EXPECT_EQ(shown, 2);
  EXPECT_EQ(Dropped().ValueLabel->Text, "10k");  // cancelled: the library value
  // Cancelling the dialog only drops the typed value. The component stays on the page, so three
  // drops give three elements.
  EXPECT_EQ(page->Elements.size(), 3u);
}

TEST_F(DropFixture, ThePlacedCopyIsSelectedOnlyWithTheSelectTool) {
  // The drop itself works with any tool set here; what depends on tmSelect's absence is only the
  // selection and its frame.
  page->ToolMode = tmZoom;
  PressEntry();
  Over(100, 100);
  page->DropComponent(page);
  EXPECT_FALSE(Dropped().Selected);
  EXPECT_FALSE(page->FrameShown);
}

TEST_F(DropFixture, WhileAnElementIsBeingDrawnTheDragIsRefused) {
  Add(*page, MakeLine(0, 0, 50, 0));
  page->Creating = true;
  PressEntry();
  EXPECT_FALSE(Over(100, 100));
  EXPECT_FALSE(page->LibraryDropInserted);
  EXPECT_EQ(page->Elements.size(), 1u);
  EXPECT_EQ(page->UndoList.size(), 0u);
  page->Creating = false;
  // Starts as true, so that a false afterwards must have been written by DragOver.
  bool accept = true;
  page->DragOver(&pageBox, 100, 100, vcl::dsDragMove, accept);  // not from the library
  EXPECT_FALSE(accept);
  EXPECT_EQ(page->Elements.size(), 1u);
}

TEST_F(DropFixture, ADamagedOrForeignTransferBlockIsRefusedOnceWithNothingChanged) {
  Language = 1;
  Add(*page, MakeLine(0, 0, 50, 0));
  const auto bytes = Bytes(*page);
  // This block is written by the regular list writer and is well formed, so its refusal can only
  // be due to the kind of element in it.
  vcl::TMemoryStream line;
  {
    TElementList one;
    one.push_back(MakeLine(0, 0, 5, 5));
    SaveElementList(line, one, false);
  }
  const std::vector<std::vector<std::uint8_t>> blocks = {
      {0x00, 0x00, 0x00, 0x00, 0x07, 0x01},  // one component, its record cut short
      {0xFF, 0xFF, 0xFF, 0x7F},              // a count far beyond the bytes
      {0x00, 0x00, 0x00, 0x00, 0x63},        // an unknown kind
      {0xFF, 0xFF, 0xFF, 0xFF},              // no element
      line.Bytes(),                          // not a component
  };
  for (const auto& block : blocks) {
    lib.transfer.Clear();
    // The block goes straight into the stream in place of a press on the entry.
    lib.transfer.WriteBuffer(block.data(), std::int64_t(block.size()));
    // No press starts a new drag here, so the flag is reset by hand; if it stayed set from the
    // block before, the message expected below would not appear.
    lib.view->TransferRefused = false;
    std::vector<std::string> messages;
    win::ScopedModalHandler boxes([&](QDialog& box) {
      messages.push_back(win::MessageBoxText(box));
      return int(QMessageBox::Ok);
    });
    EXPECT_FALSE(Over(100, 100));
    EXPECT_FALSE(Over(120, 100));  // said once per drag
    ASSERT_EQ(messages.size(), 1u);
    // A search that may only match at position 0 tests the beginning of the message and leaves
    // open what follows.
    EXPECT_EQ(messages[0].rfind("The component cannot be placed: the library entry is damaged.", 0),
              0u);
    EXPECT_FALSE(page->LibraryDropInserted);
    // A drop on the page after a refused drag has nothing pending, so it must change neither the
    // elements nor the undo list.
    page->DropComponent(page);
    EXPECT_EQ(Bytes(*page), bytes);
    EXPECT_EQ(page->UndoList.size(), 0u);
  }
}

TEST_F(DropFixture, AnUndoDuringTheDragLeavesNoStaleCopyBehind) {
  Add(*page, MakeLine(0, 0, 50, 0));
  PressEntry();
  Over(100, 100);
  page->Undo();
  ASSERT_EQ(page->Elements.size(), 1u);
  // Undo has removed the element this pointed to. The pointer must be cleared with it, because the
  // cancelled drop that follows would otherwise act on an element that is gone.
  EXPECT_EQ(page->LibraryDropElement, nullptr);
  page->DropComponent(nullptr);  // removes nothing else
  EXPECT_EQ(page->Elements.size(), 1u);
  EXPECT_EQ(page->Elements[0]->Kind, ekLinie);
}

TEST_F(DropFixture, ADragThroughTheMouseHandlersPlacesTheEntryOnThePage) {
  TBibo& v = *lib.view;
  // Replaces the search for the widget under the mouse with a plain test against the page's
  // rectangle, so the test does not depend on how windows are stacked.
  v.DragTargetAt = [&](QPoint screen) -> QWidget* {
    const QPoint p = page->mapFromGlobal(screen);
    return page->rect().contains(p) ? page : nullptr;
  };
  // The view reports only where the drag ended. Passing the target on to the page is what
  // completes or cancels the insertion.
  v.OnEntryDragEnd = [&](TBibo*, QObject* target, int, int) { page->DropComponent(target); };
  // During a drag the mouse events keep going to the library view, so the point on the page is
  // converted through screen coordinates into the view's own.
  const QPoint onPage = v.mapFromGlobal(page->mapToGlobal(QPoint(120, 80)));
  Press(v, 50, 50);
  Drag(v, 51, 51);  // within the threshold: no drag yet
  EXPECT_FALSE(v.Dragging());
  Drag(v, onPage.x(), onPage.y());
  EXPECT_TRUE(v.Dragging());
  EXPECT_TRUE(page->LibraryDropInserted);
  EXPECT_EQ(v.Cursor(), vcl::crNone);
  Release(v, onPage.x(), onPage.y());
  EXPECT_FALSE(v.Dragging());
  ASSERT_EQ(page->Elements.size(), 1u);
  EXPECT_TRUE(Dropped().Selected);
  EXPECT_EQ(page->UndoList.size(), 1u);
  EXPECT_EQ(v.Elements.size(), 1u);  // the library keeps its entry
}

TEST(ValueDialog, LoadsAndStoresTheValueThroughTheSeam) {
  Language = 0;
  auto c = MakeComponentOf(0, 0, 10, 10);
  std::string changed;
  c->ValueLabel->OnTextChanged = [&](TElement* t) { changed = static_cast<TText*>(t)->Text; };
  // The literal is split because F is a hex digit and would be read as part of the escape.
  c->ValueLabel->SetText(
      "\xB5"
      "F");  // Windows-1252 micro sign
  TWertDlg d;
  EXPECT_EQ(d.OKBtn->text(), "&OK");
  EXPECT_TRUE(d.OKBtn->isDefault());
  d.LoadFromComponent(*c);
  // The label has one byte for the sign, while the edit field has Unicode, so loading must
  // convert; the two bytes here are its UTF-8 form.
  EXPECT_EQ(d.Wert->text(), QString::fromUtf8("\xC2\xB5"
                                              "F"));
  win::ScopedModalHandler answer([](QDialog& dlg) {
    static_cast<TWertDlg&>(dlg).Wert->setText(QString(300, QLatin1Char('x')));
    return int(QDialog::Accepted);
  });
  ASSERT_EQ(d.Execute(), mrOk);
  d.StoreToComponent(*c);
  // 255 of the 300 characters are kept. The same cut text reaching the handler shows that the
  // label's setter was used.
  EXPECT_EQ(c->ValueLabel->Text, std::string(255, 'x'));
  EXPECT_EQ(changed, std::string(255, 'x'));
}

}  // namespace
}  // namespace tarvo::test
