// The spreadsheet's visible side: hit testing, selecting and dragging with the mouse, keys,
// in-place editing, scrolling, virtual growth and drawing into the view.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <functional>
#include "sheet_fixture.h"

#include <QFile>
#include <QTemporaryDir>

#include "system/core/dirpath.h"
#include "system/core/ini.h"
#include "system/ui/inplaceedit.h"

namespace {

class SheetViewTest : public SheetFixture {
 protected:
  void SetUp() override {
    SheetFixture::SetUp();
    sheet->WinSize(150 * U, 200 * U);
    headH = sheet->ShtHeadHeightGet();
    headW = sheet->ShtHeadWidthGet();
  }
  // Grid of rows x cols cells, all texts "rc".
  void Grid(int rows, int cols) {
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < cols; ++c) {
        const std::string t = std::to_string(r) + std::to_string(c);
        sheet->ShtCellSet(SHORT(r), SHORT(c), true, t.data(), SHORT(t.size()), nullptr,
                          eShtCellUpdateNone, eShtCellShowNone, eShtCellShowNone);
      }
  }
  LRCT Rect(int row, int col) {
    LRCT r{};
    EXPECT_TRUE(sheet->ShtCellRectGet(row, col, &r)) << row << "," << col;
    return r;
  }
  static LPNT Mid(const LRCT& r) { return LPNT{(r.top + r.bottom) / 2, (r.left + r.right) / 2}; }
  void Click(LPNT p, bool shift = false) {
    sheet->WinMouseDown(p, shift, false, false);
    sheet->WinMouseUp(p, shift, false, false);
  }
  eShtSelect Sel(SHORT& t, SHORT& l, SHORT& b, SHORT& r) {
    return sheet->ShtSheetSelectGet(&t, &l, &b, &r);
  }
  LONG headH = 0, headW = 0;
};

}  // namespace

TEST_F(SheetViewTest, HitTestFindsCellsHeadingsAndBorders) {
  Grid(3, 3);
  const LRCT c11 = Rect(1, 1);
  const LRCT c22 = Rect(2, 2);
  struct Case {
    const char* name;
    LPNT p;
    int row, rowLoc, col, colLoc, op;
  } cases[] = {
      {"upper left quarter of a cell", {c11.top + 50, c11.left + 50}, 1, 1, 1, 1, 1},
      {"lower right, off the border", {c11.bottom - 50, c11.right - 50}, 1, 2, 1, 2, 1},
      {"on the bottom border", {c11.bottom - 10, c11.left + 50}, 1, 3, 1, 1, 1},
      {"just below the border", {c11.bottom + 30, c11.left + 50}, 1, 3, 1, 1, 1},
      {"row heading", {c11.top + 50, headW / 4}, 1, 1, -1, 1, 8},
      {"row heading border", {c11.bottom - 10, headW / 4}, 1, 3, -1, 1, 7},
      {"column heading", {headH / 4, c11.left + 50}, -1, 1, 1, 1, 5},
      {"column heading border", {headH / 4, c11.right - 10}, -1, 1, 1, 3, 4},
      {"column heading strip's own border", {headH + 20, c11.left + 50}, -1, 3, 1, 1, 5},
      {"corner box", {headH / 4, headW / 4}, -1, 1, -1, 1, 2},
      {"beyond the last row", {c22.bottom + 100, c11.left + 50}, -1, 0, 1, 1, 0},
      {"beyond the last column", {c11.top + 50, c22.right + 100}, 1, 1, -1, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int row, rowLoc, col, colLoc;
    sheet->ShtHitTest(c.p, row, rowLoc, col, colLoc);
    EXPECT_EQ((std::vector<int>{row, rowLoc, col, colLoc}),
              (std::vector<int>{c.row, c.rowLoc, c.col, c.colLoc}));
    EXPECT_EQ(sheet->ShtHitOperation(c.p), c.op);
  }
}

TEST_F(SheetViewTest, MouseSelectsCellsRowsColumnsAndAllButRightButtonsDoNot) {
  Grid(3, 3);
  SHORT t, l, b, r;
  Click(Mid(Rect(0, 0)));
  Click(Mid(Rect(2, 1)), true);  // extends from the anchor
  EXPECT_EQ(Sel(t, l, b, r), eShtSelectCells);
  EXPECT_EQ((std::vector<int>{t, l, b, r}), (std::vector<int>{0, 0, 2, 1}));
  const int selects = sheet->selects;
  sheet->WinMouseDown(Mid(Rect(1, 2)), false, false, true);
  EXPECT_EQ(sheet->rightDowns, (RecSheet::Cells{{1, 2}}));
  EXPECT_EQ(Sel(t, l, b, r), eShtSelectCells);
  EXPECT_EQ(b, 2);
  EXPECT_EQ(sheet->selects, selects);
  Click(Mid(Rect(1, -1)));
  EXPECT_EQ(Sel(t, l, b, r), eShtSelectRows);
  EXPECT_EQ((std::vector<int>{t, l, b, r}), (std::vector<int>{1, 0, 1, 2}));
  Click(Mid(Rect(-1, 2)));
  EXPECT_EQ(Sel(t, l, b, r), eShtSelectCols);
  EXPECT_EQ((std::vector<int>{t, l, b, r}), (std::vector<int>{0, 2, 2, 2}));
  const LPNT corner{headH / 4, headW / 4};
  Click(corner);
  EXPECT_EQ(Sel(t, l, b, r), eShtSelectAll);
  Click(corner);  // again: nothing
  EXPECT_EQ(Sel(t, l, b, r), eShtSelectNone);
  // Reselecting what is selected is no change.
  Click(Mid(Rect(0, 0)));
  const int before = sheet->selects;
  Click(Mid(Rect(0, 0)));
  EXPECT_EQ(sheet->selects, before);
}

TEST_F(SheetViewTest, DraggingHeadingsMovesBlocksInOrder) {
  sheet->ShtSheetUserMoveOkaySet(true, true);
  sheet->WinSize(1000 * U, 1000 * U);  // all four columns and rows in view
  const char* names[] = {"A", "B", "C", "D"};
  for (const bool columns : {true, false}) {
    SCOPED_TRACE(columns ? "columns" : "rows");
    const auto reset = [&] {
      sheet->ShtSheetDelete();
      for (int i = 0; i < 4; ++i)
        sheet->ShtCellSet(SHORT(columns ? 0 : i), SHORT(columns ? i : 0), true, names[i], 1,
                          nullptr, eShtCellUpdateNone, eShtCellShowNone, eShtCellShowNone);
      sheet->colMoves.clear();
      sheet->rowMoves.clear();
    };
    const auto heading = [&](int i) { return columns ? Rect(-1, i) : Rect(i, -1); };
    const auto drag = [&](int first, int last, LPNT drop) {
      // The press selects its heading alone; the block's selection is put back before the drop.
      sheet->WinMouseDown(Mid(heading(first)), false, false, false);
      if (columns)
        sheet->ShtSheetSelectSet(eShtSelectCols, 0, SHORT(first), 0, SHORT(last));
      else
        sheet->ShtSheetSelectSet(eShtSelectRows, SHORT(first), 0, SHORT(last), 0);
      ASSERT_EQ(sheet->ShtDragStateGet(), columns ? 3 : 6);
      sheet->WinMouseMove(drop, false, false, false);
      sheet->WinMouseUp(drop, false, false, false);
    };
    const auto moves = [&] { return columns ? sheet->colMoves : sheet->rowMoves; };
    const auto order = [&] {
      std::string out;
      for (int i = 0; i < 4; ++i) out += Text(columns ? 0 : i, columns ? i : 0);
      return out;
    };
    reset();
    const LRCT a = heading(0), c = heading(2);
    // Before the first: inside the first heading's first half.
    drag(1, 2, columns ? LPNT{a.top + 20, a.left + 60} : LPNT{a.top + 60, a.left + 20});
    EXPECT_EQ(order(), "BCAD");
    EXPECT_EQ(moves(), (RecSheet::Cells{{2, 0}, {2, 0}}));
    // Between C and D: the second half of C.
    reset();
    drag(0, 1, columns ? LPNT{c.top + 20, c.right - 60} : LPNT{c.bottom - 60, c.left + 20});
    EXPECT_EQ(order(), "CABD");
    EXPECT_EQ(moves(), (RecSheet::Cells{{0, 2}, {0, 2}}));
  }
  EXPECT_EQ(sheet->colMovesDone, 2);
  // Not allowed: the press selects and nothing drags.
  sheet->ShtSheetUserMoveOkaySet(false, false);
  sheet->WinMouseDown(Mid(Rect(-1, 0)), false, false, false);
  EXPECT_EQ(sheet->ShtDragStateGet(), 0);
}

TEST_F(SheetViewTest, DraggingABorderSizesWithAMinimum) {
  Grid(2, 3);
  const LRCT c0 = Rect(-1, 0);
  const LPNT border{c0.top + 20, c0.right - 10};
  ASSERT_EQ(sheet->ShtHitOperation(border), 4);
  sheet->WinMouseDown(border, false, false, false);
  ASSERT_EQ(sheet->ShtDragStateGet(), 4);
  // The inverted line follows the clamped pointer and goes with the release.
  Clear();
  const LONG least = c0.left + 250;
  const auto lineAt = [&](LONG h) {
    for (int d = -1; d <= 1; ++d)
      if (Pixel(int(h / U) + d, 100) == 0) return true;
    return false;
  };
  sheet->WinMouseMove(LPNT{border.v, c0.left + 10}, false, false, false);
  EXPECT_TRUE(lineAt(least));
  sheet->WinMouseUp(LPNT{border.v, c0.left + 10}, false, false, false);
  EXPECT_FALSE(lineAt(least));
  EXPECT_EQ(sheet->ShtColWidthGet(0), 250);
  // Wider, and the next column follows.
  const LRCT again = Rect(-1, 0);
  sheet->WinMouseDown(LPNT{border.v, again.right - 10}, false, false, false);
  sheet->WinMouseUp(LPNT{border.v, again.left + 600}, false, false, false);
  EXPECT_EQ(sheet->ShtColWidthGet(0), 600);
  EXPECT_EQ(Rect(-1, 1).left, again.left + 600);
  // Rows stop at the default height.
  const LRCT r0 = Rect(0, -1);
  sheet->WinMouseDown(LPNT{r0.bottom - 10, r0.left + 20}, false, false, false);
  ASSERT_EQ(sheet->ShtDragStateGet(), 7);
  sheet->WinMouseUp(LPNT{r0.top, r0.left + 20}, false, false, false);
  EXPECT_EQ(sheet->ShtRowHeightGet(0), sheet->ShtDefaultRowHeightGet());
  // Sizing not allowed: nothing.
  sheet->ShtSheetUserSizeOkaySet(false, false);
  sheet->WinMouseDown(LPNT{border.v, Rect(-1, 0).right - 10}, false, false, false);
  EXPECT_EQ(sheet->ShtDragStateGet(), 0);
}

TEST_F(SheetViewTest, KeysMoveASingleSelectionAndStopAtTheEdges) {
  Grid(4, 3);
  struct Case {
    SHORT key;
    int fromRow, fromCol, toRow, toCol;
  } cases[] = {
      {40, 1, 1, 2, 1}, {38, 1, 1, 0, 1}, {39, 1, 1, 1, 2}, {37, 1, 1, 1, 0},
      {38, 0, 0, 0, 0},  // up at the top stays
      {37, 0, 0, 0, 0}, {40, 3, 2, 3, 2}, {39, 3, 2, 3, 2}, {36, 2, 2, 0, 0},  // home
      {35, 1, 0, 3, 2},  // end: the last existing row and column
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    sheet->ShtSheetSelectSet(eShtSelectCells, SHORT(c.fromRow), SHORT(c.fromCol), SHORT(c.fromRow),
                             SHORT(c.fromCol));
    sheet->WinKey(c.key, false, false);
    SHORT t, l, b, r;
    EXPECT_EQ(sheet->ShtSheetSelectGet(&t, &l, &b, &r), eShtSelectCells);
    EXPECT_EQ((std::vector<int>{t, l, b, r}),
              (std::vector<int>{c.toRow, c.toCol, c.toRow, c.toCol}));
  }
  // A block selection does not move.
  sheet->ShtSheetSelectSet(eShtSelectCells, 1, 1, 2, 2);
  sheet->WinKey(40, false, false);
  SHORT t, l, b, r;
  sheet->ShtSheetSelectGet(&t, &l, &b, &r);
  EXPECT_EQ((std::vector<int>{t, l, b, r}), (std::vector<int>{1, 1, 2, 2}));
}

TEST_F(SheetViewTest, KeysScrollToShowTheSelectedCell) {
  Grid(60, 2);
  sheet->ShtSheetSelectSet(eShtSelectCells, 0, 0, 0, 0);
  sheet->WinKey(35, false, false);  // end
  LRCT r;
  ASSERT_TRUE(sheet->ShtCellRectGet(59, 1, &r));
  EXPECT_LE(r.bottom, 150 * U);
  EXPECT_GT(sheet->ShtFirstRowGet(), 0);
  sheet->WinKey(36, false, false);  // home
  EXPECT_EQ(sheet->ShtFirstRowGet(), 0);
  ASSERT_TRUE(sheet->ShtCellRectGet(0, 0, &r));
  // Showing a row a page back leaves it the last one that fits.
  sheet->ShtCellShow(40, 0, eShtCellShowLast, eShtCellShowNone);
  ASSERT_TRUE(sheet->ShtCellRectGet(40, 0, &r));
  EXPECT_LE(r.bottom, 150 * U);
  EXPECT_FALSE(sheet->ShtCellRectGet(41, 0, &r) && r.bottom <= 150 * U);
  sheet->ShtCellShow(10, 0, eShtCellShowFirst, eShtCellShowNone);
  EXPECT_EQ(sheet->ShtFirstRowGet(), 10);
  sheet->WinVScroll(1, 0);
  EXPECT_EQ(sheet->ShtFirstRowGet(), 11);
  sheet->WinVScroll(0, 0);
  sheet->WinVScroll(0, 0);
  EXPECT_EQ(sheet->ShtFirstRowGet(), 9);
  sheet->WinVScroll(4, 20);
  EXPECT_EQ(sheet->ShtFirstRowGet(), 20);
}

namespace {

void Type(QWidget* w, int key, const QString& text = {}) {
  QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier, text);
  QApplication::sendEvent(w, &e);
}

}  // namespace

TEST_F(SheetViewTest, DoubleClickEditsTheSelectedCellAndCommitsOrCancels) {
  Grid(30, 3);
  const auto edit = [&]() -> QWidget* {
    WinInPlaceEdit* e = sheet->WinInPlaceEditGet();
    return e ? e->Widget() : nullptr;
  };
  const LPNT p = Mid(Rect(1, 1));
  Click(p);
  sheet->WinMouseDbl(p, false, false, false);
  ASSERT_NE(edit(), nullptr);
  EXPECT_TRUE(sheet->ShtEditing());
  EXPECT_EQ(sheet->WinInPlaceEditGet()->Text(), "11");
  auto* line = qobject_cast<QLineEdit*>(edit());
  ASSERT_NE(line, nullptr);  // a single-line cell
  EXPECT_EQ(line->maxLength(), 15000);
  // Cancelled: the cell keeps its text, and a report after the end is not taken.
  Type(edit(), Qt::Key_Z, "z");
  sheet->WinEditTextInRectDone(1, true, const_cast<char*>("z"), 1, 0, 0);
  EXPECT_FALSE(sheet->ShtEditing());
  sheet->WinEditTextInRectDestroyAll();
  EXPECT_EQ(Text(1, 1), "11");
  EXPECT_TRUE(sheet->userChanges.empty());
  // Committed by Enter: the typed text replaces the selected one and the owner hears of it.
  sheet->WinMouseDbl(p, false, false, false);
  ASSERT_NE(edit(), nullptr);
  Type(edit(), Qt::Key_N, "n");
  Type(edit(), Qt::Key_Return);
  EXPECT_EQ(edit(), nullptr);
  EXPECT_EQ(Text(1, 1), "n");
  EXPECT_EQ(sheet->userChanges, (RecSheet::Cells{{1, 1}}));
  // An unchanged text is no change.
  sheet->WinMouseDbl(p, false, false, false);
  Type(edit(), Qt::Key_Return);
  EXPECT_EQ(sheet->userChanges.size(), 1u);
  // A model operation ends the edit first, and the edit's text is kept.
  sheet->WinMouseDbl(p, false, false, false);
  Type(edit(), Qt::Key_T, "t");
  sheet->ShtRowAdd(0);
  EXPECT_FALSE(sheet->ShtEditing());
  EXPECT_EQ(edit(), nullptr);
  EXPECT_EQ(Text(2, 1), "t");
  // No edit: a block selection, a protected cell, a protected sheet, a cell off screen.
  sheet->ShtSheetSelectSet(eShtSelectCells, 1, 1, 2, 2);
  sheet->WinMouseDbl(Mid(Rect(1, 1)), false, false, false);
  EXPECT_EQ(edit(), nullptr);
  Click(Mid(Rect(0, 0)));
  sheet->ShtCellProtectSet(0, 0, true);
  sheet->WinMouseDbl(Mid(Rect(0, 0)), false, false, false);
  EXPECT_EQ(edit(), nullptr);
  Click(Mid(Rect(0, 1)));
  sheet->ShtSheetProtectSet(true);
  sheet->WinMouseDbl(Mid(Rect(0, 1)), false, false, false);
  EXPECT_EQ(edit(), nullptr);
  sheet->ShtSheetProtectSet(false);
  sheet->ShtSheetSelectSet(eShtSelectCells, 0, 1, 0, 1);
  sheet->WinVScroll(4, 2);  // row 0 scrolled away
  sheet->ShtEditRequest();
  EXPECT_EQ(edit(), nullptr);
  EXPECT_FALSE(sheet->ShtEditing());
  // A multi-line cell gets a multi-line edit.
  sheet->WinVScroll(4, 0);
  sheet->ShtCellMultiLineSet(0, 1, true);
  sheet->ShtEditRequest();
  ASSERT_NE(edit(), nullptr);
  EXPECT_EQ(qobject_cast<QLineEdit*>(edit()), nullptr);
}

TEST_F(SheetViewTest, ChangesRepaintWhatAFullPaintWouldShow) {
  // The view's window paints the sheet, so pending updates go through the sheet.
  window->paint = [this](LRCT* r) { sheet->WinUpdate(r); };
  Grid(14, 4);
  const auto full = [&] {
    window->WinRectInvalidate(nullptr);
    window->WinUpdateDoNow();
    view->Widget()->Context().Flush();
    return view->Widget()->BackBuffer().copy();
  };
  full();
  const std::function<void()> steps[] = {
      [&] { Click(Mid(Rect(1, 1))); },
      [&] { Click(Mid(Rect(2, 2)), true); },
      [&] { Click(Mid(Rect(0, 0)), true); },
      [&] { Click(Mid(Rect(3, -1))); },
      [&] { Click(Mid(Rect(-1, 0))); },
      [&] {
        Click(LPNT{headH / 4, headW / 4});
      },
      [&] { Click(Mid(Rect(2, 0))); },
      [&] {
        Click(LPNT{Rect(3, 0).bottom + 20, Rect(0, 0).left + 50}, true);
      },  // border
      [&] {
        sheet->ShtCellSet(1, 0, true, "new text", 8, nullptr, eShtCellUpdateInval, eShtCellShowNone,
                          eShtCellShowNone);
      },
      [&] {
        sheet->ShtCellMarkSet(2, 1, '*', 1, eShtCellUpdateInval, eShtCellShowNone,
                              eShtCellShowNone);
      },
      [&] { sheet->ShtCellProtectSet(0, 1, true); },
      [&] { sheet->ShtRowHeadingSet(1, "h", 1, nullptr); },
      [&] { sheet->WinVScroll(1, 0); },  // scrolled by moving pixels
      [&] { sheet->WinHScroll(1, 0); },
      [&] { sheet->WinVScroll(0, 0); },
      [&] { sheet->ShtRowDel(0); },
      [&] {
        Click(LPNT{150 * U - 20, 200 * U - 20});
      },  // a cell cut by the window
  };
  int i = 0;
  for (const auto& step : steps) {
    SCOPED_TRACE(i++);
    step();
    window->WinUpdateDoNow();
    view->Widget()->Context().Flush();
    const QImage after = view->Widget()->BackBuffer().copy();
    const QImage whole = full();
    // Within the window: the back buffer may reach beyond it.
    EXPECT_TRUE(after.copy(0, 0, 200, 150) == whole.copy(0, 0, 200, 150));
  }
  window->paint = nullptr;
}

TEST_F(SheetViewTest, AutoSizeFitsTheTextsOrTakesTheDefaults) {
  const std::string wide = "a rather long text for one cell";
  Fill({{"x", wide}, {"two\nlines", "y"}});
  sheet->ShtRowHeadingSet(1, wide.data(), SHORT(wide.size()), nullptr);
  const LONG h = sheet->ShtDefaultRowHeightGet(), w = sheet->ShtDefaultColWidthGet();
  const LONG wideWidth = sheet->WinTextWidth(wide.data(), SHORT(wide.size()));
  sheet->ShtSheetAutoSize(eShtAutoSizeFit, eShtAutoSizeFit, eShtHeaderSizeFit);
  EXPECT_EQ(sheet->ShtColWidthGet(1), wideWidth + 14 + 200);
  EXPECT_EQ(sheet->ShtColWidthGet(0), sheet->WinTextWidth("lines", 5) + 14 + 200);
  EXPECT_GT(sheet->ShtRowHeightGet(1), sheet->ShtRowHeightGet(0));  // two lines
  EXPECT_EQ(sheet->ShtHeadWidthGet(), wideWidth + 14 + 200);
  sheet->ShtSheetAutoSize(eShtAutoSizeDefault, eShtAutoSizeDefault, eShtHeaderSizeFull);
  EXPECT_EQ(sheet->ShtRowHeightGet(1), h);
  EXPECT_EQ(sheet->ShtColWidthGet(1), w);
  EXPECT_EQ(sheet->ShtHeadWidthGet(), w);
  sheet->ShtSheetAutoSize(eShtAutoSizeLeave, eShtAutoSizeLeave, eShtHeaderSizeHalf);
  EXPECT_EQ(sheet->ShtHeadWidthGet(), w / 2);
  EXPECT_EQ(sheet->ShtColWidthGet(1), w);
}

TEST_F(SheetViewTest, AVirtualSheetKeepsTwiceTheVisibleAreaFilled) {
  sheet->ShtSheetVirtSet(true);
  SHORT rows = 0, cols = 0;
  sheet->ShtSheetSizeGet(&rows, &cols);
  const LONG h = sheet->ShtDefaultRowHeightGet(), w = sheet->ShtDefaultColWidthGet();
  // Rows fill 2 x height less the heading; the last may reach past it.
  const LONG roomRows = 2 * 150 * U - headH, roomCols = 2 * 200 * U - headW;
  EXPECT_EQ(rows, (roomRows + h - 1) / h);
  EXPECT_EQ(cols, (roomCols + w - 1) / w);
  // Sized larger, it grows; scrolled, it grows behind the new first row.
  sheet->WinSize(300 * U, 200 * U);
  SHORT more = 0;
  sheet->ShtSheetSizeGet(&more, nullptr);
  EXPECT_EQ(more, (2 * 300 * U - headH + h - 1) / h);
  sheet->WinVScroll(1, 0);
  sheet->ShtSheetSizeGet(&rows, nullptr);
  EXPECT_EQ(rows, more + 1);
  // Switched off, it keeps only what is used.
  sheet->ShtCellSet(2, 1, true, "x", 1, nullptr, eShtCellUpdateNone, eShtCellShowNone,
                    eShtCellShowNone);
  sheet->ShtSheetVirtSet(false);
  sheet->ShtSheetSizeGet(&rows, &cols);
  EXPECT_EQ(rows, 3);
  EXPECT_EQ(cols, 2);
  EXPECT_EQ(sheet->ShtFirstRowGet(), 0);
}

TEST_F(SheetViewTest, DrawsTheVisibleCellsWithGridSelectionAndHeadings) {
  Grid(3, 40);  // far more columns than the window shows
  sheet->ShtCellProtectSet(0, 1, true);
  sheet->ShtSheetSelectSet(eShtSelectCells, 1, 1, 1, 1);
  LRCT all{0, 0, 150 * U, 200 * U};
  Clear();
  sheet->WinUpdate(&all);
  const auto px = [&](LONG v, LONG h) { return Pixel(int(h / U), int(v / U)); };
  // Edges need not fall on whole pixels: a line is looked for one pixel either side.
  const auto near = [&](LONG v, LONG h, bool alongV, QRgb colour) {
    for (int d = -1; d <= 1; ++d)
      if (px(v + (alongV ? d * U : 0), h + (alongV ? 0 : d * U)) == colour) return true;
    return false;
  };
  const LRCT c00 = Rect(0, 0), c11 = Rect(1, 1), c01 = Rect(0, 1);
  const QRgb grid = Rgb(kWinColorGrey), white = Rgb(kWinColorWhite), black = 0;
  // Grid lines one line inside the bottom and right edges; the inside is background.
  EXPECT_TRUE(near(c00.top + 2 * U, c00.right - U, false, grid));
  EXPECT_TRUE(near(c00.bottom - U, c00.left + 2 * U, true, grid));
  EXPECT_EQ(px(c00.bottom - 4 * U, c00.right - 4 * U), white);
  // The selected cell is inverted.
  EXPECT_EQ(px(c11.bottom - 4 * U, c11.right - 4 * U), black);
  // A protected cell's text is in the protected colour, somewhere in the cell.
  int blue = 0;
  for (LONG y = c01.top; y < c01.bottom; y += U)
    for (LONG x = c01.left; x < c01.right; x += U) blue += px(y, x) == Rgb(kWinColorBlue);
  EXPECT_GT(blue, 0);
  // Headings without text show their index: the row heading holds dark pixels.
  const LRCT h1 = Rect(1, -1);
  int dark = 0;
  for (LONG y = h1.top; y < h1.bottom - 2 * U; y += U)
    for (LONG x = h1.left; x < h1.right - 2 * U; x += U) dark += px(y, x) == black;
  EXPECT_GT(dark, 0);
  // An update of one cell touches nothing outside it.
  Clear();
  LRCT one = c00;
  sheet->WinUpdate(&one);
  EXPECT_EQ(px(c11.bottom - 4 * U, c11.right - 4 * U), white);
  EXPECT_TRUE(near(c00.top + 2 * U, c00.right - U, false, grid));
  // Whole rows selected invert their heading.
  sheet->ShtSheetSelectSet(eShtSelectRows, 2, 0, 2, 0);
  Clear();
  sheet->WinUpdate(&all);
  const LRCT h2 = Rect(2, -1);
  EXPECT_EQ(px(h2.bottom - 4 * U, h2.left + 2 * U), black);
  EXPECT_EQ(px(h1.bottom - 4 * U, h1.left + 2 * U), white);
  // A mark sits in the top-right corner in its own colour.
  sheet->ShtCellMarkSet(0, 0, '#', int(kWinColorRed), eShtCellUpdateNone, eShtCellShowNone,
                        eShtCellShowNone);
  Clear();
  sheet->WinUpdate(&all);
  int red = 0, redLeft = 0;
  for (LONG y = c00.top; y < c00.bottom; y += U)
    for (LONG x = c00.left; x < c00.right; x += U)
      if (px(y, x) == Rgb(kWinColorRed)) (x > (c00.left + c00.right) / 2 ? red : redLeft)++;
  EXPECT_GT(red, 0);
  EXPECT_EQ(redLeft, 0);
  // Grid lines off.
  sheet->ShtSheetGridLinesSet(false);
  Clear();
  sheet->WinUpdate(&all);
  EXPECT_FALSE(near(c00.top + 2 * U, c00.right - U, false, grid));
}

TEST_F(SheetViewTest, SettingsGiveTheFontAndColours) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QByteArray oldHome = qgetenv("LQ_HOME");
  qputenv("LQ_HOME", dir.path().toLocal8Bit());
  IniModuleExit();
  DirModuleExit();
  DirModuleInit();
  IniModuleInit();
  {
    QFile f(dir.filePath("lq.ini"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(
        "[System SpreadSheet]\nCell Font=\"Liberation Sans\" 24\nCell Protected Color=Red\n"
        "GridLines Color=Green\n");
  }
  auto* other = new RecSheet(nullptr, window, 1);
  WinFont font;
  other->ShtSheetFontGet(&font);
  EXPECT_EQ(font.size, 24);
  WinFont base;
  sheet->ShtSheetFontGet(&base);
  EXPECT_EQ(base.size, 12);  // the default
  OneToOne(*other);
  other->ShtSheetFontSet(&font);
  other->WinSize(150 * U, 200 * U);
  other->ShtCellSet(0, 0, true, "P", 1, nullptr, eShtCellUpdateNone, eShtCellShowNone,
                    eShtCellShowNone);
  other->ShtCellProtectSet(0, 0, true);
  Clear();
  LRCT all{0, 0, 150 * U, 200 * U}, cell{};
  other->WinUpdate(&all);
  ASSERT_TRUE(other->ShtCellRectGet(0, 0, &cell));
  int red = 0, green = 0;
  for (LONG y = cell.top; y < cell.bottom; y += U)
    for (LONG x = cell.left; x < cell.right; x += U) {
      red += Pixel(int(x / U), int(y / U)) == Rgb(kWinColorRed);
      green += Pixel(int(x / U), int(y / U)) == Rgb(kWinColorGreen);
    }
  EXPECT_GT(red, 0);
  EXPECT_GT(green, 0);
  if (oldHome.isEmpty())
    qunsetenv("LQ_HOME");
  else
    qputenv("LQ_HOME", oldHome);
  IniModuleExit();
  DirModuleExit();
}
