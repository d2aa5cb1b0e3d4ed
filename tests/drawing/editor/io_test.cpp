/*
 * Writes element lists and background blocks to memory streams and compares the raw bytes, or
 * reads them into a second editor and looks at what arrived. A list starts with the index of its
 * last element as a 32-bit number, followed by the elements. Writing leaves the stream at its end,
 * so each test rewinds it before it reads.
 */
#include <gtest/gtest.h>

#include <vector>

#include "drawing/editor/editor.h"
#include "drawing/model/component.h"
#include "drawing/model/text.h"
#include "editor_fixture.h"

namespace tarvo {
namespace {

using test::MakeLine;
using test::MakeRect;

TEST(EditorBlocks, AnEmptyListIsMinusOne) {
  TEditor e;
  vcl::TMemoryStream s;
  e.SaveElements(s, false);
  // The stored number is the count minus one, low byte first: no elements give -1, which is FF FF
  // FF FF, and one element gives 0.
  EXPECT_EQ(s.Bytes(), (std::vector<std::uint8_t>{0xFF, 0xFF, 0xFF, 0xFF}));
  e.Elements.push_back(MakeLine(0, 0, 1, 1));
  vcl::TMemoryStream sel;
  e.SaveElements(sel, true);
  // The line is not selected, so the block limited to the selection is as empty as the first one.
  EXPECT_EQ(sel.Bytes(), s.Bytes());
  s.SetPosition(0);
  e.LoadElements(s);
  // Loading adds to the list and does not clear it: the line pushed earlier survives the reading
  // of an empty block.
  EXPECT_EQ(e.Elements.size(), 1u);
}

TEST(EditorBlocks, ElementsReadCarryTheEditorsEvents) {
  TEditor a;
  a.Elements.push_back(MakeLine(0, 0, 10, 10));
  auto c = std::make_unique<TBauteil>();
  c->Graphics->Members.push_back(MakeLine(0, 0, 5, 5));
  a.Elements.push_back(std::move(c));
  auto t = std::make_unique<TText>();
  t->SetText("R1");
  a.Elements.push_back(std::move(t));
  // Selected before writing, so that the check after loading shows the selection does not travel
  // with the elements.
  for (auto& el : a.Elements) el->SetSelected(true);
  vcl::TMemoryStream s;
  a.SaveElements(s, false);

  TEditor b;
  std::vector<TElement*> asked;
  b.OnGetTextVariable = [&](TElement* sender) { asked.push_back(sender); };
  s.SetPosition(0);
  b.LoadElements(s);
  ASSERT_EQ(b.Elements.size(), 3u);
  EXPECT_EQ(b.Elements[0]->Kind, ekLinie);
  EXPECT_EQ(b.Elements[1]->Kind, ekBauteil);
  EXPECT_EQ(b.Elements[2]->Kind, ekText);
  for (const auto& el : b.Elements) EXPECT_FALSE(el->Selected);
  EXPECT_FALSE(asked.empty());  // texts asked while they were read
  auto& comp = static_cast<TBauteil&>(*b.Elements[1]);
  ASSERT_TRUE(comp.NameLabel->OnTextChanged);
  asked.clear();
  // Calling the label's own event must end in the handler of editor b, with the label itself as
  // sender and not the component around it.
  comp.NameLabel->OnTextChanged(comp.NameLabel.get());
  EXPECT_EQ(asked, (std::vector<TElement*>{comp.NameLabel.get()}));
}

TEST(EditorBlocks, AShortBlockKeepsWhatWasReadBeforeIt) {
  TEditor a;
  a.Elements.push_back(MakeLine(0, 0, 10, 10));
  a.Elements.push_back(MakeRect(0, 0, 10, 10));
  vcl::TMemoryStream s;
  a.SaveElements(s, false);
  // Three bytes less cut into the rectangle, the last element, while the line before it stays
  // whole. The line is therefore kept although the load throws.
  s.SetSize(s.Size() - 3);
  s.SetPosition(0);
  TEditor b;
  EXPECT_THROW(b.LoadElements(s), vcl::EReadError);
  EXPECT_EQ(b.Elements.size(), 1u);
}

TEST(EditorBackground, BlockHasTheMarkerAndOnlyTheBackground) {
  TEditor e;
  e.Elements.push_back(MakeLine(0, 0, 10, 10));
  vcl::TMemoryStream s;
  e.SaveBackground(s);
  // CE FF FF FF is -50 with the low byte first, the marker of a plain background block. The -1
  // behind it is an empty list, because the line belongs to the foreground.
  EXPECT_EQ(s.Bytes(), (std::vector<std::uint8_t>{0xCE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));
  auto bg = MakeRect(0, 0, 100, 100);
  bg->SetBackground(true);
  e.Elements.push_back(std::move(bg));
  vcl::TMemoryStream t;
  e.SaveBackgroundBlock(t, "TARVO42");
  t.SetPosition(0);
  // The digits at the end of the name become the negative marker, here 42 to -42, in the place
  // where the plain block has -50.
  EXPECT_EQ(t.ReadInt32(), -42);
  EXPECT_EQ(t.ReadInt32(), 0);  // one element
  EXPECT_EQ(t.ReadByte(), ekRechteck);
}

TEST(EditorBackground, AppendedElementsJoinTheBackgroundAndShow) {
  TEditor src;
  src.Elements.push_back(MakeRect(100, 100, 300, 300, 0x0000FF));
  vcl::TMemoryStream s;
  src.SaveElements(s, false);
  TEditor e;
  e.SetZoom(1.0f);
  e.Elements.push_back(MakeLine(0, 0, 10, 10));
  e.Repaint();
  s.SetPosition(0);
  e.AppendBackground(s);
  ASSERT_EQ(e.Elements.size(), 2u);
  EXPECT_FALSE(e.Elements[0]->Background);
  EXPECT_TRUE(e.Elements[1]->Background);
  EXPECT_EQ(test::PixelAt(e, 200, 200), QColor(255, 0, 0));  // drawn at once
}

TEST(EditorBackground, DeletingKeepsForegroundUndeletablesAndGuides) {
  TEditor e;
  int changes = 0;
  e.OnChange = [&](TEditor*) { ++changes; };
  e.Elements.push_back(MakeLine(0, 0, 10, 10));
  auto bg1 = MakeRect(0, 0, 100, 100);
  bg1->SetBackground(true);
  auto bg2 = MakeRect(0, 0, 50, 50);
  bg2->SetBackground(true);
  bg2->Undeletable = true;
  e.Elements.push_back(std::move(bg1));
  e.Elements.push_back(std::move(bg2));
  e.Elements.push_back(MakeRect(5, 5, 10, 10));
  e.Elements[3]->SetSelected(true);
  THilfslinieV v;
  v.Marked = true;
  e.VGuides.push_back(v);
  e.DeleteBackground();
  ASSERT_EQ(e.Elements.size(), 3u);
  EXPECT_EQ(e.Elements[0]->Kind, ekLinie);
  EXPECT_TRUE(e.Elements[1]->Undeletable);
  // The background element that may not be deleted ends up selected, and the selection of the
  // foreground rectangle and of the guide is dropped.
  EXPECT_TRUE(e.Elements[1]->Selected);
  EXPECT_FALSE(e.Elements[2]->Selected);
  EXPECT_EQ(e.VGuides.size(), 1u);
  EXPECT_FALSE(e.VGuides[0].Marked);
  EXPECT_EQ(e.UndoList.size(), 1u);
  EXPECT_GE(changes, 1);
  e.Undo();
  EXPECT_EQ(e.Elements.size(), 4u);
  // Without background elements nothing is deleted and no step is taken.
  TEditor f;
  f.Elements.push_back(MakeLine(0, 0, 10, 10));
  f.DeleteBackground();
  EXPECT_EQ(f.Elements.size(), 1u);
  EXPECT_TRUE(f.UndoList.empty());
}

}  // namespace
}  // namespace tarvo
