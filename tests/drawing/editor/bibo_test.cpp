#include <gtest/gtest.h>

#include <QMessageBox>

#include <vector>

#include <QLineEdit>

#include "bibo_fixture.h"
#include "drawing/editor/component_dialog.h"
#include "drawing/model/block.h"
#include "drawing/model/globals.h"
#include "mouse_fixture.h"
#include "platform/win/modal.h"

namespace tarvo::test {
namespace {

TFloatRect GraphicsRect(TBauteil& c) {
  return static_cast<TRechteck&>(*c.Graphics->Members[0]).Rect;
}

TEST(LibraryView, CellsOfAThreeColumnViewAndTheFitScales) {
  HostedLibrary lib(300, 150);
  TBibo& v = *lib.view;
  ASSERT_EQ(lib.box.ClientWidth(), 300);
  lib.Add(MakeComponentOf(0, 0, 1000, 500));     // scaled down to 80 / 1000
  lib.Add(MakeComponentOf(500, 500, 520, 520));  // tiny: never enlarged
  lib.Add(MakeComponentOf(0, 0, 100000, 10));    // below 0.01
  lib.Add(MakeComponentOf(0, 0, 0, 40));         // no width: the height decides
  v.Relayout();
  EXPECT_EQ(v.Width(), 300);
  EXPECT_EQ(v.CellWidth(), 100);
  EXPECT_EQ(v.CaptionHeight(), 10);
  EXPECT_FLOAT_EQ(v.FitScale(lib.Entry(0)), 0.08f);
  EXPECT_FLOAT_EQ(v.FitScale(lib.Entry(1)), 1.0f);
  EXPECT_FLOAT_EQ(v.FitScale(lib.Entry(2)), 0.01f);
  EXPECT_FLOAT_EQ(v.FitScale(lib.Entry(3)), 1.0f);
  EXPECT_EQ(v.RowBottoms, (std::vector<std::int32_t>{100, 100, 100, 200}));
  // Two rows: 200 - 2 × 10, plus two caption heights; taller than the client area.
  EXPECT_EQ(v.Height(), 200);

  // The tiny entry sits centred in the second cell below the hint band: 10 + 30 + 100 across,
  // 30 + 10 down.
  EXPECT_EQ(GraphicsRect(lib.Entry(1)), (TFloatRect{140, 40, 160, 60}));
  // Drawn entries lie inside their cells; the highlighted one on palette entry 3.
  lib.Entry(1).Highlighted = true;
  v.Repaint();
  EXPECT_EQ(PixelAt(v, 120, 20), Rgb(v.PaletteColor(3)));
  EXPECT_EQ(PixelAt(v, 20, 20), Rgb(v.PaletteColor(2)));
  EXPECT_EQ(PixelAt(v, 150, 45), Rgb(0x0000FF));  // the rectangle's fill
  // The entry that does not fit even at 0.01 is centred on its cell and reaches beyond it.
  EXPECT_EQ(PixelAt(v, 150, 50), Rgb(0));
  EXPECT_EQ(PixelAt(v, 100, 50), Rgb(0));  // column separator
  EXPECT_EQ(PixelAt(v, 50, 100), Rgb(0));  // the line under the first cell

  // A layout again does not move what is within 10 units of its place.
  const TFloatRect before = GraphicsRect(lib.Entry(0));
  v.Relayout();
  EXPECT_EQ(GraphicsRect(lib.Entry(0)), before);
}

TEST(LibraryView, CaptionsWithoutHintModeAndOneColumn) {
  HostedLibrary lib(300, 100);
  TBibo& v = *lib.view;
  v.HintMode = false;
  lib.Add(MakeComponentOf(0, 0, 20, 20, "Resistor"));
  lib.Add(MakeComponentOf(0, 0, 20, 20));
  lib.Add(MakeComponentOf(0, 0, 20, 20));
  lib.Add(MakeComponentOf(0, 0, 20, 20));
  v.Relayout();
  // Cells start a caption height down and leave one below: 10 + 100 + 10, then 20 more.
  EXPECT_EQ(v.RowBottoms, (std::vector<std::int32_t>{120, 120, 120, 240}));
  EXPECT_EQ(v.Height(), 240 + 10 - 20 + 10);

  v.Columns = 1;
  v.Relayout();
  ASSERT_EQ(v.CellWidth(), 300);
  EXPECT_EQ(v.RowBottoms.size(), 4u);
  for (std::size_t i = 1; i < v.RowBottoms.size(); ++i)
    EXPECT_GT(v.RowBottoms[i], v.RowBottoms[i - 1]);
  EXPECT_EQ(v.EntryAt(10, v.RowBottoms[0] + 1), 1);
}

TEST(LibraryView, EntryAtFindsTheCellUnderAPoint) {
  HostedLibrary lib(300, 150);
  TBibo& v = *lib.view;
  for (int i = 0; i < 4; ++i) lib.Add(MakeComponentOf(0, 0, 20, 20));
  v.Relayout();
  const struct {
    int x, y, entry;
  } cases[] = {
      {50, 50, 0},  {150, 50, 1},   {250, 0, 2},   {50, 100, 0},  // a separator belongs above
      {50, 101, 3}, {150, 150, -1}, {50, 201, -1}, {999, 50, 2},  // beyond the last column
      {-5, 50, -1},
  };
  for (const auto& c : cases) EXPECT_EQ(v.EntryAt(c.x, c.y), c.entry) << c.x << "," << c.y;
  v.SetBounds(0, 0, 2, v.Height());  // narrower than the columns: no cell at all
  EXPECT_EQ(v.EntryAt(1, 1), -1);
  v.Clear();
  EXPECT_EQ(v.LayoutRows(), 0);
  EXPECT_EQ(v.EntryAt(50, 50), -1);
}

TEST(LibraryView, HoverMovesTheHighlightUntilAPressAndTheHintShowsTheDescription) {
  HostedLibrary lib;
  TBibo& v = *lib.view;
  for (int i = 0; i < 3; ++i) lib.Add(MakeComponentOf(0, 0, 20, 20, i == 1 ? "Diode" : ""));
  v.Relayout();
  v.MouseMove(0, 50, 50);
  EXPECT_TRUE(lib.Entry(0).Highlighted);
  EXPECT_FALSE(v.EntryHint.Shown());  // no description
  v.MouseMove(0, 150, 50);
  EXPECT_FALSE(lib.Entry(0).Highlighted);
  EXPECT_TRUE(lib.Entry(1).Highlighted);
  EXPECT_EQ(v.DragIndex, 1);
  EXPECT_TRUE(v.EntryHint.Shown());
  EXPECT_EQ(v.EntryHint.Text(), "Diode");
  EXPECT_EQ(v.EntryHint.Index, 1);
  EXPECT_EQ(v.EntryHint.ScreenPos(), v.mapToGlobal(QPoint(100, 100)) + QPoint(-4, 1));

  // A press on another entry moves the highlight there; then hover waits for the mouse to leave.
  v.MouseDown(vcl::mbRight, vcl::ssRight, 250, 50);
  EXPECT_TRUE(lib.Entry(2).Highlighted);
  EXPECT_FALSE(lib.Entry(1).Highlighted);
  v.MouseMove(0, 50, 50);
  EXPECT_TRUE(lib.Entry(2).Highlighted);
  EXPECT_FALSE(lib.Entry(0).Highlighted);
  v.MouseLeave();
  v.MouseMove(0, 50, 50);
  EXPECT_TRUE(lib.Entry(0).Highlighted);
  EXPECT_FALSE(lib.Entry(2).Highlighted);
}

TEST(LibraryView, APressWritesTheEntryAndADropOnAnotherCellMovesIt) {
  HostedLibrary lib;
  TBibo& v = *lib.view;
  for (int i = 0; i < 4; ++i) lib.Add(MakeComponentOf(0, 0, 20 + 10 * i, 20));
  v.Relayout();
  TBauteil* first = &lib.Entry(0);
  Press(v, 50, 50);
  // One component in the block, and nothing left selected.
  TElementList read;
  lib.transfer.SetPosition(0);
  LoadElementList(lib.transfer, read, {});
  ASSERT_EQ(read.size(), 1u);
  EXPECT_EQ(read[0]->Kind, ekBauteil);
  for (auto& e : v.Elements) EXPECT_FALSE(e->Selected);
  EXPECT_EQ(v.DragIndex, 0);

  bool accept = true;
  v.DragOver(&v, 50, 50, vcl::dsDragMove, accept);  // its own cell
  EXPECT_FALSE(accept);
  EXPECT_FALSE(v.MarkerShown);
  v.DragOver(&v, 250, 50, vcl::dsDragMove, accept);
  EXPECT_TRUE(accept);
  EXPECT_TRUE(v.MarkerShown);
  EXPECT_EQ(v.MarkerPos, (gdi::Point{201, 0}));
  EXPECT_EQ(v.TargetIndex, 2);
  v.DragOver(&v, 50, 150, vcl::dsDragMove, accept);
  EXPECT_EQ(v.MarkerPos, (gdi::Point{0, 101}));

  std::vector<std::string> events;
  v.OnEntryDragEnd = [&](TBibo*, QObject* target, int, int) {
    events.push_back(target == &v ? "end on view" : "end elsewhere");
  };
  v.OnEntriesChanged = [&](TEditor*) { events.push_back("changed"); };
  v.DoEndDrag(nullptr, 0, 0);  // dropped elsewhere: no reordering
  EXPECT_EQ(&lib.Entry(0), first);
  v.DragOver(&v, 250, 50, vcl::dsDragMove, accept);
  v.DoEndDrag(&v, 250, 50);
  EXPECT_FALSE(v.MarkerShown);
  EXPECT_EQ(&lib.Entry(2), first);
  EXPECT_EQ(v.DragIndex, 2);
  EXPECT_EQ(events, (std::vector<std::string>{"end elsewhere", "end on view", "changed"}));
}

TEST(LibraryView, TheInsertionMarkerIsInvertedAndErasedByDrawingItAgain) {
  HostedLibrary lib;
  TBibo& v = *lib.view;
  lib.Add(MakeComponentOf(0, 0, 20, 20));
  v.Relayout();
  v.Repaint();
  v.MarkerPos = {150, 80};
  const QImage before = v.BackBuffer().copy();
  v.DrawInsertMarker();
  EXPECT_TRUE(v.MarkerShown);
  EXPECT_NE(PixelAt(v, 155, 85), QColor(before.pixel(155, 85)));
  EXPECT_EQ(PixelAt(v, 161, 85), QColor(before.pixel(161, 85)));  // 10 pixels wide
  v.HideHint();
  EXPECT_FALSE(v.MarkerShown);
  EXPECT_EQ(v.BackBuffer(), before);
}

TEST(LibraryView, EntryCommandsMoveDeleteAndReportEachChangeOnce) {
  Language = 1;
  HostedLibrary lib;
  TBibo& v = *lib.view;
  std::vector<TBauteil*> e;
  for (int i = 0; i < 4; ++i) e.push_back(&lib.Add(MakeComponentOf(0, 0, 20, 20)));
  v.Relayout();
  int changes = 0;
  v.OnEntriesChanged = [&](TEditor*) { ++changes; };
  const auto order = [&] {
    std::vector<TBauteil*> o;
    for (auto& el : v.Elements) o.push_back(static_cast<TBauteil*>(el.get()));
    return o;
  };

  v.MoveEntryUp();  // nothing highlighted
  e[0]->Highlighted = true;
  v.MoveEntryUp();  // the first cannot go up
  EXPECT_EQ(changes, 0);
  v.MoveEntryDown();
  EXPECT_EQ(order(), (std::vector<TBauteil*>{e[1], e[0], e[2], e[3]}));
  EXPECT_TRUE(e[0]->Highlighted);  // the highlight moves with the entry
  EXPECT_EQ(changes, 1);
  v.MoveEntryLast();
  EXPECT_EQ(order(), (std::vector<TBauteil*>{e[1], e[2], e[3], e[0]}));
  EXPECT_FALSE(e[0]->Highlighted);
  e[0]->Highlighted = true;
  v.MoveEntryDown();  // the last cannot go down
  v.MoveEntryFirst();
  EXPECT_EQ(order(), (std::vector<TBauteil*>{e[0], e[1], e[2], e[3]}));
  EXPECT_EQ(changes, 3);
  for (auto& el : v.Elements) EXPECT_FALSE(el->Selected);

  e[2]->Highlighted = true;
  std::string asked;
  {
    win::ScopedModalHandler cancel([&](QDialog& box) {
      asked = win::MessageBoxText(box) + "|" + win::MessageBoxCaption(box);
      return int(QMessageBox::Cancel);
    });
    v.DeleteEntry();
  }
  EXPECT_EQ(asked, "Delete component from the library?|Tarvo");
  EXPECT_EQ(v.Elements.size(), 4u);
  EXPECT_EQ(changes, 3);
  const std::size_t steps = v.UndoList.size();
  {
    win::ScopedModalHandler ok([](QDialog&) { return int(QMessageBox::Ok); });
    v.DeleteEntry();
  }
  EXPECT_EQ(order(), (std::vector<TBauteil*>{e[0], e[1], e[3]}));
  EXPECT_EQ(v.RowBottoms.size(), 3u);
  EXPECT_EQ(changes, 4);
  EXPECT_EQ(v.UndoList.size(), steps);  // deleting takes no undo step
  Language = 0;
}

TEST(LibraryView, OnlyComponentsStayAndTheyLoseTheirNumbers) {
  HostedLibrary lib;
  TBibo& v = *lib.view;
  auto c = MakeComponentOf(0, 0, 20, 20);
  c->Prefix = "R";
  c->AutoNumber = true;
  c->SetNumber(12);
  TBauteil& comp = lib.Add(std::move(c));
  v.Elements.push_back(MakeLine(0, 0, 10, 10));
  v.KeepComponentsOnly();
  ASSERT_EQ(v.Elements.size(), 1u);
  EXPECT_EQ(comp.Number, 0);
  EXPECT_EQ(comp.NameLabel->Text, "R0");
}

TEST(LibraryView, NewAndEditedEntriesGoThroughTheComponentDialog) {
  HostedLibrary lib;
  TBibo& v = *lib.view;
  lib.Add(MakeComponentOf(0, 0, 20, 20)).Highlighted = true;
  v.Relayout();
  int changes = 0;
  v.OnEntriesChanged = [&](TEditor*) { ++changes; };
  std::vector<std::string> described;
  win::ScopedModalHandler dialogs([&](QDialog& d) {
    auto& dlg = dynamic_cast<TBauteilDlg&>(d);
    dlg.E_Beschreibung->setText(QStringLiteral("Capacitor"));
    described.push_back("shown");
    return int(QDialog::Accepted);
  });
  v.NewEntry();
  ASSERT_EQ(v.Elements.size(), 2u);
  ASSERT_EQ(v.Elements[1]->Kind, ekBauteil);
  TBauteil& made = lib.Entry(1);
  EXPECT_EQ(made.Description, "Capacitor");
  EXPECT_FALSE(lib.Entry(0).Highlighted);
  EXPECT_EQ(described.size(), 1u);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(v.RowBottoms.size(), 2u);

  // A double click edits the highlighted entry; on an empty place it opens nothing but still
  // reports a change. The press that follows a double click is swallowed.
  v.MouseMove(0, 150, 50);
  ASSERT_TRUE(made.Highlighted);
  made.Description.clear();
  v.DblClick();
  EXPECT_EQ(made.Description, "Capacitor");
  EXPECT_EQ(described.size(), 2u);
  EXPECT_TRUE(v.SkipNextDown);
  v.MouseDown(vcl::mbLeft, vcl::ssLeft, 50, 50);
  EXPECT_FALSE(v.SkipNextDown);
  EXPECT_FALSE(lib.Entry(0).Highlighted);  // swallowed
  made.Highlighted = false;
  v.DblClick();
  EXPECT_EQ(described.size(), 2u);
  EXPECT_EQ(changes, 3);
}

}  // namespace
}  // namespace tarvo::test
