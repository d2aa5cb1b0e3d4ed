// The spreadsheet's model: cells, rows and columns, their indices and caches, selection, sorting,
// dirtiness and ownership.
#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "sheet_fixture.h"

using SheetModelTest = SheetFixture;

TEST_F(SheetModelTest, RowAndColumnOperationsKeepTheGridInOrder) {
  struct Case {
    const char* name;
    std::function<bool(ShtSheet&)> op;
    const char* after;  // from a b c / d e f / g h i
  };
  // Operations expected to be refused are negated, so true means the sheet behaved as wanted.
  // Adding at an index past the end fills the gap: row 4 on three rows makes five. A move's second
  // index is where the row or column ends up, counted after it has been taken out.
  const Case cases[] = {
      {"insert row", [](ShtSheet& s) { return s.ShtRowAdd(1); }, "a|b|c/||/d|e|f/g|h|i"},
      {"append rows up to 4", [](ShtSheet& s) { return s.ShtRowAdd(4); },
       "a|b|c/d|e|f/g|h|i/||/||"},
      {"insert column", [](ShtSheet& s) { return s.ShtColAdd(0); }, "|a|b|c/|d|e|f/|g|h|i"},
      {"delete row", [](ShtSheet& s) { return s.ShtRowDel(0); }, "d|e|f/g|h|i"},
      {"delete last column", [](ShtSheet& s) { return s.ShtColDel(2); }, "a|b/d|e/g|h"},
      {"delete missing row", [](ShtSheet& s) { return !s.ShtRowDel(3); }, "a|b|c/d|e|f/g|h|i"},
      {"move row down", [](ShtSheet& s) { return s.ShtRowMove(0, 2); }, "d|e|f/g|h|i/a|b|c"},
      {"move row up", [](ShtSheet& s) { return s.ShtRowMove(2, 0); }, "g|h|i/a|b|c/d|e|f"},
      {"move column right", [](ShtSheet& s) { return s.ShtColMove(0, 2); }, "b|c|a/e|f|d/h|i|g"},
      {"move column left", [](ShtSheet& s) { return s.ShtColMove(2, 1); }, "a|c|b/d|f|e/g|i|h"},
      {"move to a missing row", [](ShtSheet& s) { return !s.ShtRowMove(0, 5); },
       "a|b|c/d|e|f/g|h|i"},
      {"clear row",
       [](ShtSheet& s) {
         s.ShtRowClear(1);
         return true;
       },
       "a|b|c/||/g|h|i"},
      {"clear column",
       [](ShtSheet& s) {
         s.ShtColClear(1);
         return true;
       },
       "a||c/d||f/g||i"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts from an empty sheet, since Fill would leave rows and columns added by the case
    // before.
    sheet->ShtSheetDelete();
    Fill({{"a", "b", "c"}, {"d", "e", "f"}, {"g", "h", "i"}});
    EXPECT_TRUE(c.op(*sheet));
    EXPECT_EQ(Dump(), c.after);
  }
}

TEST_F(SheetModelTest, RandomEditsMatchAReferenceGridAndKeepIndicesConsecutive) {
  // The lookup walks from cached elements; a stale cache after a delete or move shows here.
  std::mt19937 rng(7);
  std::vector<std::vector<std::string>> ref;  // ref[row][col], rows padded to the column count
  int cols = 0;
  const auto pad = [&] {
    for (auto& r : ref) r.resize(std::size_t(cols));
  };
  for (int step = 0; step < 600; ++step) {
    const int rows = int(ref.size());
    // Two of the seven kinds store a text, which keeps the grid growing against the deletions.
    // When the indices do not suit the chosen kind, the step changes nothing and the grids are
    // compared again.
    const int kind = int(rng() % 7);
    const int r = int(rng() % 8), c = int(rng() % 8);
    if (kind <= 1) {
      // The step number makes the text unique, so a misplaced cell cannot match by chance.
      const std::string t = std::to_string(step);
      sheet->ShtCellSet(SHORT(r), SHORT(c), true, t.data(), SHORT(t.size()), nullptr,
                        eShtCellUpdateNone, eShtCellShowNone, eShtCellShowNone);
      // Storing outside the grid enlarges it in both directions. Rows added here are still empty
      // until pad widens them to the new column count.
      if (r >= rows) ref.resize(std::size_t(r + 1));
      cols = std::max(cols, c + 1);
      pad();
      ref[std::size_t(r)][std::size_t(c)] = t;
    } else if (kind == 2 && r < rows) {
      sheet->ShtRowDel(SHORT(r));
      ref.erase(ref.begin() + r);
    } else if (kind == 3 && c < cols) {
      sheet->ShtColDel(SHORT(c));
      for (auto& row : ref) row.erase(row.begin() + c);
      --cols;
    } else if (kind == 4 && r < rows && c < rows) {
      sheet->ShtRowMove(SHORT(r), SHORT(c));
      auto moved = ref[std::size_t(r)];
      // Erasing first and inserting at the target afterwards gives the sheet's meaning of a move:
      // 0 to 2 turns a, b, c into b, c, a.
      ref.erase(ref.begin() + r);
      ref.insert(ref.begin() + c, moved);
    } else if (kind == 5 && r < cols && c < cols) {
      sheet->ShtColMove(SHORT(r), SHORT(c));
      for (auto& row : ref) {
        auto moved = row[std::size_t(r)];
        row.erase(row.begin() + r);
        row.insert(row.begin() + c, moved);
      }
    } else if (kind == 6 && r <= rows) {
      // An index equal to the row count is allowed and appends one row.
      sheet->ShtRowAdd(SHORT(r));
      ref.insert(ref.begin() + std::min(r, rows), std::vector<std::string>(std::size_t(cols)));
    }
    SHORT nr = 0, nc = 0;
    sheet->ShtSheetSizeGet(&nr, &nc);
    ASSERT_EQ(nr, int(ref.size())) << "step " << step;
    ASSERT_EQ(nc, cols) << "step " << step;
    // Read in an order that jumps about, so every walk direction of the lookup is used.
    for (int i = 0; i < nr * nc; ++i) {
      // For a 3 by 3 grid this reads cells 0, 7, 5, 3, 1, 8, 6, 4, 2. An empty grid never gets
      // here, so there is no division by zero.
      const int k = (i * 7) % (nr * nc);
      const int y = k / nc, x = k % nc;
      ASSERT_EQ(Text(y, x), ref[std::size_t(y)][std::size_t(x)])
          << "step " << step << " at " << y << "," << x;
    }
  }
}

TEST_F(SheetModelTest, StoringTextsCopiesOrKeepsTheCallersPointer) {
  char mine[] = "caller";
  // With false the sheet stores the pointer itself, so the array has to outlive its use in the
  // cell.
  sheet->ShtCellSet(0, 0, false, mine, 6, nullptr, eShtCellUpdateNone, eShtCellShowNone,
                    eShtCellShowNone);
  bool owned = true;
  char* text = nullptr;
  SHORT length = 0;
  void* data = nullptr;
  sheet->ShtCellGet(0, 0, owned, text, length, data);
  EXPECT_FALSE(owned);
  EXPECT_EQ(text, mine);
  EXPECT_EQ(length, 6);
  // Replacing the text frees nothing of the caller's (the sanitizer would see it).
  sheet->ShtCellSet(0, 0, true, "copy\0tail", 9, nullptr, eShtCellUpdateNone, eShtCellShowNone,
                    eShtCellShowNone);
  sheet->ShtCellGet(0, 0, owned, text, length, data);
  EXPECT_TRUE(owned);
  EXPECT_NE(text, mine);
  // The length passed was 9, counting the zero and what follows it. Text uses the length the sheet
  // reports, so that must have been cut to 4.
  EXPECT_EQ(Text(0, 0), "copy");  // a copy ends at a zero byte
  EXPECT_STREQ(mine, "caller");
  // A missing cell answers the defaults.
  sheet->ShtCellGet(5, 5, owned, text, length, data);
  EXPECT_TRUE(owned);
  EXPECT_EQ(text, nullptr);
  EXPECT_EQ(length, 0);
}

TEST_F(SheetModelTest, DirtyCellsKeepTheSheetDirtyUntilTheyAreClean) {
  EXPECT_FALSE(sheet->ShtSheetDirtyGet());
  Fill({{"a", "b"}});
  EXPECT_TRUE(sheet->ShtCellDirtyGet(0, 1));
  sheet->ShtSheetDirtySet(false);
  // Clearing the sheet's own mark is not enough while cells are dirty; the sheet turns clean with
  // the last of them.
  EXPECT_TRUE(sheet->ShtSheetDirtyGet());  // two dirty cells
  sheet->ShtCellDirtySet(0, 0, false);
  // If this repeat were counted, the two dirty cells would seem to be settled while the second one
  // is still dirty.
  sheet->ShtCellDirtySet(0, 0, false);  // unchanged: counts once
  EXPECT_TRUE(sheet->ShtSheetDirtyGet());
  sheet->ShtCellDirtySet(0, 1, false);
  EXPECT_FALSE(sheet->ShtSheetDirtyGet());
}

TEST_F(SheetModelTest, ClearingARowSkipsProtectedCellsAndReportsTheirOwnColumns) {
  Fill({{"a", "b", "c", "d"}});
  sheet->ShtCellProtectSet(0, 0, true);
  sheet->ShtRowClear(0);
  // The protected cell is passed over without a report, and the columns named are those of the
  // cells, not a running count.
  EXPECT_EQ(sheet->progChanges, (RecSheet::Cells{{0, 1}, {0, 2}, {0, 3}}));
  EXPECT_EQ(sheet->dones, std::vector<bool>{true});
  EXPECT_EQ(Dump(), "a|||");
  // A false answer stops the walk.
  Fill({{"a", "b", "c", "d"}});
  sheet->progChanges.clear();
  sheet->dones.clear();
  sheet->stopAfter = 1;
  sheet->ShtRowClear(0);
  EXPECT_EQ(sheet->progChanges, (RecSheet::Cells{{0, 1}}));
  EXPECT_EQ(sheet->dones, std::vector<bool>{false});
  // The report comes after the change: b is already gone when the false answer stops the walk, and
  // c and d are left.
  EXPECT_EQ(Dump(), "a||c|d");
}

TEST_F(SheetModelTest, SelectionIsClampedAndSteppedRowByRow) {
  // The last row alone creates the cells, giving a grid of 4 rows and 3 columns.
  Fill({{"", "", ""}, {"", "", ""}, {"", "", ""}, {"x", "", "y"}});
  sheet->ShtSheetSelectSet(eShtSelectCells, 2, 1, 3, 2);
  // Starting at -1, -1 asks for the first cell; after that each call goes on from the position it
  // was given.
  SHORT row = -1, col = -1;
  RecSheet::Cells seen;
  while (sheet->ShtSheetSelectNext(&row, &col)) seen.emplace_back(row, col);
  EXPECT_EQ(seen, (RecSheet::Cells{{2, 1}, {2, 2}, {3, 1}, {3, 2}}));

  // Selecting columns ignores the rows asked for and spans all of them, 0 to 3, and selecting rows
  // spans columns 0 to 2 in the same way.
  struct Case {
    eShtSelect type;
    SHORT top, left, bottom, right;  // asked
    SHORT t, l, b, r;                // answered
  } cases[] = {
      {eShtSelectCells, 3, 2, 1, 0, 1, 0, 3, 2},  // corners in any order
      {eShtSelectCells, -5, -5, 99, 99, 0, 0, 3, 2}, {eShtSelectCols, 0, 1, 0, 1, 0, 1, 3, 1},
      {eShtSelectRows, 2, 0, 2, 0, 2, 0, 2, 2},      {eShtSelectAll, 0, 0, 0, 0, 0, 0, 3, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.type));
    sheet->ShtSheetSelectSet(c.type, c.top, c.left, c.bottom, c.right);
    SHORT t, l, b, r;
    EXPECT_EQ(sheet->ShtSheetSelectGet(&t, &l, &b, &r), c.type);
    EXPECT_EQ((std::vector<int>{t, l, b, r}), (std::vector<int>{c.t, c.l, c.b, c.r}));
  }
  sheet->ShtSheetSelectSet(eShtSelectNone, 0, 0, 0, 0);
  row = col = -1;
  EXPECT_FALSE(sheet->ShtSheetSelectNext(&row, &col));
}

TEST_F(SheetModelTest, TextsCompareInNaturalOrder) {
  // Runs of digits compare by value, so x9 comes before x10 and 007 equals 7, and large numbers
  // must not wrap around. An empty text sorts after any other here, a prefix before the longer
  // text, and letters by their byte, so "a" follows "B".
  struct Case {
    const char *a, *b;
    int order;
  } cases[] = {
      {"x9", "x10", -1}, {"x10", "x10", 0},       {"", "a", 1},
      {"", "", 0},       {"a", "B", 1},           {"ab", "abc", -1},
      {"7", "007", 0},   {"x40000", "x9", 1},     {"\x80", "a", -1},  // bytes compare signed
      {"a2b", "a2a", 1}, {"99999999999", "1", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
    const int got = ShtSheet::ShtTextCompare(c.a, int(strlen(c.a)), c.b, int(strlen(c.b)));
    // Reduces the result to -1, 0 or 1, because just its sign matters.
    EXPECT_EQ((got > 0) - (got < 0), c.order);
  }
}

TEST_F(SheetModelTest, SortingByHeadingsOrCellsKeepsEqualRowsReversed) {
  const char* headings[] = {"x10", "x9", "", "x9"};
  Fill({{"p"}, {"q"}, {"r"}, {"s"}});
  for (int i = 0; i < 4; ++i)
    sheet->ShtRowHeadingSet(SHORT(i), headings[i], SHORT(strlen(headings[i])), nullptr);
  sheet->ShtSheetSort(eShtSortHeading);
  EXPECT_EQ(Heading(0) + "," + Heading(1) + "," + Heading(2) + "," + Heading(3), "x9,x9,x10,");
  // Rows move together with their headings, and r, which has none, goes last.
  EXPECT_EQ(Dump(), "s/q/p/r");  // the two x9 rows come out reversed

  sheet->ShtSheetDelete();
  Fill({{"b", "2"}, {"a", "9"}, {"b", "10"}, {"a"}});
  sheet->ShtSheetSort(eShtSortCells);
  // "a" alone runs out of cells and ties with "a 9": reversed.
  EXPECT_EQ(Dump(), "a|/a|9/b|2/b|10");
  EXPECT_TRUE(sheet->ShtSheetDirtyGet());
}

TEST_F(SheetModelTest, FillDownAndRightCopyIntoUnprotectedCellsOfTheSelection) {
  Fill({{"a", "b"}, {"", "x"}});
  sheet->ShtCellFlagsSet(2, 1, 0);  // makes the third row
  sheet->ShtCellProtectSet(1, 1, true);
  sheet->ShtSheetSelectSet(eShtSelectCells, 0, 0, 2, 1);
  // The top row of the selection is the source. The protected x stays, but it does not end the
  // fill: b still reaches the row below it.
  sheet->ShtSheetFillDown(false);
  EXPECT_EQ(Dump(), "a|b/a|x/a|b");
  sheet->ShtSheetSelectSet(eShtSelectCells, 2, 0, 2, 1);
  // Only z is written; the b beside it stays until the fill to the right replaces it.
  Fill({{"", ""}, {"", ""}, {"z", ""}});
  sheet->ShtSheetFillRight(false);
  EXPECT_EQ(Dump(), "a|b/a|x/z|z");
  // A virtual sheet fills only a cell selection; otherwise it beeps.
  static int beeps = 0;
  const ShtBeepHook old = ShtBeepHookSet([](int hz, int ms) {
    EXPECT_EQ(hz, 400);
    EXPECT_EQ(ms, 500);
    ++beeps;
  });
  sheet->ShtSheetVirtSet(true);
  sheet->ShtSheetSelectSet(eShtSelectCols, 0, 0, 0, 0);
  sheet->ShtSheetFillDown(false);
  EXPECT_EQ(beeps, 1);
  // Puts the previous hook back, or later tests would count their beeps here.
  ShtBeepHookSet(old);
}

TEST_F(SheetModelTest, UsedSizeCountsUpToTheLastNonEmptyCells) {
  Fill({{"a"}, {"", "", "b"}, {}});
  sheet->ShtCellFlagsSet(4, 5, 1);  // makes cells but no text
  SHORT rows = 0, cols = 0;
  sheet->ShtSheetSizeGet(&rows, &cols);
  EXPECT_EQ(rows, 5);
  EXPECT_EQ(cols, 6);
  sheet->ShtSheetSizeUsedGet(&rows, &cols);
  // The last text is b at row 1, column 2, which gives 2 rows and 3 columns. The cell at 4, 5
  // counts for the full size of 5 by 6 but not for this one.
  EXPECT_EQ(rows, 2);
  EXPECT_EQ(cols, 3);
}

TEST_F(SheetModelTest, ClearingTheSelectionOrTheSheetKeepsProtectedCells) {
  Fill({{"a", "b", "c"}, {"d", "e", "f"}, {"g", "h", "i"}});
  for (SHORT r = 0; r < 3; ++r) sheet->ShtRowHeadingSet(r, "r", 1, nullptr);
  sheet->ShtColHeadingSet(1, "c", 1, nullptr);
  sheet->ShtCellProtectSet(2, 2, true);
  sheet->ShtSheetSelectSet(eShtSelectCells, 1, 1, 2, 2);
  // The first flag limits the clearing to the selection and the second includes headings. Rows 1
  // and 2 and column 1 lose theirs, while row 0 lies outside and keeps its "r".
  sheet->ShtSheetClear(true, true);
  EXPECT_EQ(Dump(), "a|b|c/d||/g||i");
  EXPECT_EQ(Heading(0) + Heading(1) + Heading(2), "r");
  char* text;
  SHORT length;
  void* data;
  sheet->ShtColHeadingGet(1, text, length, data);
  EXPECT_EQ(length, 0);
  // The protected cell at 2, 2 is neither cleared nor reported.
  EXPECT_EQ(sheet->progChanges, (RecSheet::Cells{{1, 1}, {1, 2}, {2, 1}}));
  EXPECT_EQ(sheet->dones, std::vector<bool>{true});
  // Nothing selected: the selection's clear does nothing; the sheet's clears the rest.
  sheet->ShtSheetSelectSet(eShtSelectNone, 0, 0, 0, 0);
  sheet->ShtSheetClear(true, false);
  EXPECT_EQ(Dump(), "a|b|c/d||/g||i");
  sheet->ShtSheetClear(false, false);
  EXPECT_EQ(Dump(), "||/||/||i");
  // Without the heading flag even clearing the whole sheet leaves the headings.
  EXPECT_EQ(Heading(0), "r");
}
