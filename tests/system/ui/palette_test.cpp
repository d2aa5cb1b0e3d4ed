// The tool palette: its grid, hit test, values through sub-palettes, the press-track-release of
// the mouse with sub-palettes opening under their cells, and the status texts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "system/ui/palette.h"

namespace {

// 20 by 20 pixels: 280 by 280 window units.
constexpr LONG C = 280;

struct Change {
  void* data;
  SHORT id;
  SHORT value;
};

class TopPalette : public PalPalette {
 public:
  using PalPalette::PalPalette;
  void PalChange(void* data, SHORT id, SHORT value) override {
    changes.push_back({data, id, value});
  }
  void WinDrawIcon(LRCT* rect, SHORT id) override { icons.push_back({*rect, id}); }
  void PalHideDone() override { ++hidden; }
  struct Icon {
    LRCT rect;
    SHORT id;
  };
  std::vector<Change> changes;
  std::vector<Icon> icons;
  int hidden = 0;
};

// A top palette of two rows of three cells: 10, 20 (opens the sub-palette of 30 and 31) and
// 40, 50.
struct Palettes {
  explicit Palettes(bool passUp, std::uint8_t status = 0) {
    sub.passSymbolUp = passUp;
    top.hasStatusLine = status;
    top.items = topItems;
    sub.items = subItems;
    topItems[1].subPalette = &sub;
    palette = std::make_unique<TopPalette>(nullptr, ePalWinType1, nullptr, &top, LPNT{1000, 2000},
                                           &data, true, result);
  }
  PalItemDef subItems[3] = {{5, 6, 30, nullptr}, {7, 8, 31, nullptr}, {0, 0, 0, nullptr}};
  PalDef sub{7, 0, 0, 20, 20, 2, 1, 0, subItems};
  PalItemDef topItems[5] = {{1, 2, 10, nullptr},
                            {3, 4, 20, nullptr},
                            {11, 12, 40, nullptr},
                            {13, 14, 50, nullptr},
                            {0, -1, 0, nullptr}};
  PalDef top{3, 0, 0, 20, 20, 3, 2, 10, topItems};
  int data = 0;
  eWinWindow result = eWinWindowFailed;
  std::unique_ptr<TopPalette> palette;
  PalPalette* Sub() { return palette->PalSubPaletteGet(1); }
};

// A point in the middle of a cell of the top palette.
LPNT Cell(int row, int column) {
  return LPNT{row * C + C / 2, column * C + C / 2};
}

}  // namespace

TEST(Palette, CellsFillRowsLeftToRightAndHitsStayInside) {
  Palettes p(false);
  ASSERT_EQ(p.result, eWinWindowSuccess);
  PalPalette& pal = *p.palette;
  EXPECT_EQ(pal.PalItemCount(), 4);
  EXPECT_EQ(pal.PalCellWidthGet(), C);
  const LRCT r = pal.PalRectGet();
  EXPECT_EQ(r.top, 1000);
  EXPECT_EQ(r.left, 2000);
  EXPECT_EQ(r.right - r.left, 3 * C);
  EXPECT_EQ(r.bottom - r.top, 2 * C);

  LRCT all{0, 0, 2 * C, 3 * C};
  p.palette->WinUpdate(&all);
  ASSERT_EQ(p.palette->icons.size(), 4u);
  // The current value (10) shows its selected symbol; the fourth item starts the second row.
  EXPECT_EQ(p.palette->icons[0].id, 2);
  EXPECT_EQ(p.palette->icons[1].id, 3);
  EXPECT_EQ(p.palette->icons[3].id, 13);
  EXPECT_EQ(p.palette->icons[3].rect.top, C);
  EXPECT_EQ(p.palette->icons[3].rect.left, 0);
  EXPECT_EQ(p.palette->icons[3].rect.right, C);

  // While the mouse is held on an item, it shows selected in place of the current one.
  p.palette->icons.clear();
  p.palette->WinMouseDown(Cell(0, 2), false, false, false);
  p.palette->WinUpdate(&all);
  EXPECT_EQ(p.palette->icons[0].id, 1);
  EXPECT_EQ(p.palette->icons[2].id, 12);
  p.palette->WinMouseUp(LPNT{-1, -1}, false, false, false);  // released outside: no choice
  EXPECT_EQ(p.palette->PalCurrentGet(), 10);

  struct Case {
    LPNT point;
    int index;
  } cases[] = {
      {{10, 10}, 0},  {{10, C + 1}, 1}, {{C + 1, 10}, 3},  {{C + 1, C + 1}, -1},  // an empty cell
      {{-5, 10}, -1}, {{10, -5}, -1},   {{10, 3 * C}, -1}, {{2 * C, 10}, -1}};
  for (const Case& c : cases) {
    PalPalette::Hit hit;
    const bool hitOne = pal.PalHitTest(c.point, &hit);
    EXPECT_EQ(hitOne ? hit.index : -1, c.index) << c.point.v << "," << c.point.h;
  }
  PalPalette::Hit hit;
  ASSERT_TRUE(pal.PalHitTest(Cell(0, 1), &hit));
  EXPECT_EQ(hit.value, 20);
  EXPECT_EQ(hit.subPalette, p.Sub());
  EXPECT_EQ(hit.cell.top, 1000);
  EXPECT_EQ(hit.cell.left, 2000 + C);
  EXPECT_EQ(hit.below.v, 1000 + C);
  EXPECT_EQ(hit.below.h, 2000 + C);
}

TEST(Palette, DefinitionsThatCannotBeMadeAreRefused) {
  PalItemDef items[2] = {{1, 2, 10, nullptr}, {0, 0, 0, nullptr}};
  PalDef good{1, 0, 0, 20, 20, 2, 2, 0, items};
  eWinWindow result = eWinWindowSuccess;
  // Owned by a parent window, which is missing.
  TopPalette owned(nullptr, ePalWinType0, nullptr, &good, LPNT{}, nullptr, false, result);
  EXPECT_EQ(result, kPalFailed);
  for (PalDef bad : {PalDef{1, 0, 0, 20, 0, 2, 2, 0, items}, PalDef{1, 0, 0, 0, 20, 2, 2, 0, items},
                     PalDef{1, 0, 0, 20, 20, 0, 2, 0, items}}) {
    TopPalette p(nullptr, ePalWinType1, nullptr, &bad, LPNT{}, nullptr, false, result);
    EXPECT_EQ(result, kPalFailed);
  }
  // A sub-palette that is its own parent.
  PalItemDef loop[2] = {{1, 2, 10, nullptr}, {0, 0, 0, nullptr}};
  PalDef self{1, 0, 0, 20, 20, 2, 2, 0, loop};
  loop[0].subPalette = &self;
  TopPalette endless(nullptr, ePalWinType1, nullptr, &self, LPNT{}, nullptr, false, result);
  EXPECT_EQ(result, kPalFailed);
  TopPalette fine(nullptr, ePalWinType2, nullptr, &good, LPNT{}, nullptr, false, result);
  EXPECT_EQ(result, eWinWindowSuccess);
  EXPECT_EQ(fine.PalItemCount(), 1);
  EXPECT_FALSE(fine.PalShown());
}

TEST(Palette, AValueOfASubPaletteReachesTheTopAndPassesItsSymbolsUpWhenAsked) {
  for (bool passUp : {false, true}) {
    SCOPED_TRACE(passUp);
    Palettes p(passUp);
    p.palette->PalValueSet(31);
    ASSERT_EQ(p.palette->changes.size(), 1u);
    EXPECT_EQ(p.palette->changes[0].data, &p.data);
    EXPECT_EQ(p.palette->changes[0].id, 7);  // the sub-palette's id
    EXPECT_EQ(p.palette->changes[0].value, 31);
    EXPECT_EQ(p.palette->PalCurrentGet(), 10);
    EXPECT_EQ(p.Sub()->PalCurrentGet(), 31);
    EXPECT_EQ(p.palette->PalItemSymbolGet(1, false), passUp ? 7 : 3);
    EXPECT_EQ(p.palette->PalItemSymbolGet(1, true), passUp ? 8 : 4);

    p.palette->PalValueSet(40);
    EXPECT_EQ(p.palette->PalCurrentGet(), 40);
    EXPECT_EQ(p.palette->changes.back().id, 3);
    p.palette->PalValueSet(20);  // the opening item is no choice
    p.palette->PalValueSet(99);
    EXPECT_EQ(p.palette->changes.size(), 2u);

    EXPECT_EQ(p.palette->PalValueGet(30), 31);  // the sub-palette's current value
    EXPECT_EQ(p.palette->PalValueGet(50), 40);
    EXPECT_EQ(p.palette->PalValueGet(99), 0);
  }
}

TEST(Palette, ReleasingOverTheOpeningCellChoosesNothing) {
  Palettes p(true);
  PalPalette* sub = p.Sub();
  p.palette->WinMouseDown(Cell(0, 1), false, false, false);
  EXPECT_EQ(p.palette->PalPressedGet(), 20);
  ASSERT_TRUE(sub->PalShown());
  EXPECT_TRUE(sub->PalTracking());
  EXPECT_TRUE(p.palette->WinMouseMovesOff());  // the sub-palette has the mouse now
  // Opened below its cell, with its own size.
  EXPECT_EQ(sub->PalRectGet().top, 1000 + C);
  EXPECT_EQ(sub->PalRectGet().left, 2000 + C);
  EXPECT_EQ(sub->PalRectGet().right - sub->PalRectGet().left, 2 * C);
  // Back up over the opening cell (above the sub-palette) and released there.
  const LPNT overOpener{-C / 2, 10};
  sub->WinMouseMove(overOpener, false, false, false);
  EXPECT_TRUE(sub->PalShown());  // the return zone keeps it open
  sub->WinMouseUp(overOpener, false, false, false);
  EXPECT_TRUE(p.palette->changes.empty());
  EXPECT_FALSE(sub->PalShown());
  EXPECT_EQ(p.palette->PalPressedGet(), 0);
  EXPECT_FALSE(p.palette->PalTracking());
  EXPECT_EQ(p.palette->PalItemSymbolGet(1, false), 3);
}

TEST(Palette, AChoiceInASubPaletteIsReportedAndClosesIt) {
  for (bool passUp : {false, true}) {
    SCOPED_TRACE(passUp);
    Palettes p(passUp);
    PalPalette* sub = p.Sub();
    p.palette->WinMouseDown(Cell(0, 1), false, false, false);
    sub->WinMouseMove(LPNT{10, C + 10}, false, false, false);  // over 31
    EXPECT_EQ(sub->PalPressedGet(), 31);
    sub->WinMouseUp(LPNT{10, C + 10}, false, false, false);
    ASSERT_EQ(p.palette->changes.size(), 1u);
    EXPECT_EQ(p.palette->changes[0].value, 31);
    EXPECT_EQ(sub->PalCurrentGet(), 31);
    EXPECT_FALSE(sub->PalShown());
    EXPECT_EQ(p.palette->PalItemSymbolGet(1, false), passUp ? 7 : 3);
    EXPECT_EQ(p.palette->PalPressedGet(), 0);
  }
}

TEST(Palette, LeavingASubPaletteHandsTheMouseBack) {
  Palettes p(false);
  PalPalette* sub = p.Sub();
  p.palette->WinMouseDown(Cell(0, 1), false, false, false);
  sub->WinMouseMove(LPNT{10, 10}, false, false, false);
  sub->WinMouseMove(LPNT{10, 5 * C}, false, false, false);  // right of it, outside the zone
  EXPECT_FALSE(sub->PalShown());
  EXPECT_FALSE(sub->PalTracking());
  EXPECT_TRUE(p.palette->PalTracking());
  EXPECT_FALSE(p.palette->WinMouseMovesOff());
  // The parent goes on: moving over another item and releasing chooses it.
  p.palette->WinMouseMove(Cell(1, 0), false, false, false);
  EXPECT_EQ(p.palette->PalPressedGet(), 50);
  p.palette->WinMouseUp(Cell(1, 0), false, false, false);
  ASSERT_EQ(p.palette->changes.size(), 1u);
  EXPECT_EQ(p.palette->changes[0].id, 3);
  EXPECT_EQ(p.palette->changes[0].value, 50);
  EXPECT_EQ(p.palette->PalCurrentGet(), 50);
  EXPECT_FALSE(p.palette->PalTracking());
  EXPECT_TRUE(p.palette->WinMouseMovesOff());

  // Moving back onto the opening cell opens it again; a press outside it and its zone closes it.
  p.palette->WinMouseDown(Cell(0, 0), false, false, false);
  p.palette->WinMouseMove(Cell(0, 1), false, false, false);
  ASSERT_TRUE(sub->PalShown());
  sub->WinMouseDown(LPNT{5 * C, 5 * C}, false, false, false);
  EXPECT_FALSE(sub->PalShown());

  // Released over an empty cell or with the right button: nothing.
  p.palette->WinMouseDown(Cell(0, 0), false, false, false);
  p.palette->WinMouseUp(Cell(1, 1), false, false, false);
  p.palette->WinMouseDown(Cell(0, 0), false, false, true);
  EXPECT_EQ(p.palette->changes.size(), 1u);
  EXPECT_EQ(p.palette->PalPressedGet(), 0);
}

TEST(Palette, StatusTextsAndClosing) {
  Palettes p(false, 1);
  LONG line = 0;
  p.palette->WinFontMetrics(&line, nullptr, nullptr, nullptr);
  EXPECT_EQ(p.palette->PalRectGet().bottom - p.palette->PalRectGet().top, 2 * C + line);
  const std::string longText(200, 'x');
  p.palette->PalStatusLeftSet("%s", longText.c_str());
  EXPECT_EQ(std::string(p.palette->PalStatusLeftGet()), longText.substr(0, 127));
  p.palette->PalStatusRightSet("%d of %d", 3, 4);
  EXPECT_STREQ(p.palette->PalStatusRightGet(), "3 of 4");
  p.palette->PalStatusLeftSet(nullptr);
  EXPECT_EQ(p.palette->PalStatusLeftGet(), nullptr);
  p.palette->WinClose();
  EXPECT_FALSE(p.palette->PalShown());
  EXPECT_EQ(p.palette->hidden, 1);
}
