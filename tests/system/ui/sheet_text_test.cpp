// The spreadsheet's text exchange: tab-separated buffers, their limits, malformed input and the
// clipboard commands.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "sheet_fixture.h"
#include "system/core/memory.h"
#include "system/ui/clipboard.h"

namespace {

std::string ToBuffer(ShtSheet& s, bool selectionOnly, bool* ok = nullptr) {
  char* buffer = nullptr;
  USHORT length = 0;
  const bool made = s.ShtSheetToBuffer(buffer, length, selectionOnly);
  if (ok) *ok = made;
  std::string out = buffer ? std::string(buffer, length) : std::string();
  SysMemFree(buffer);
  return out;
}

std::string ClipText() {
  unsigned length = 0;
  char* text = ClpTextGet(&length);
  std::string out = text ? std::string(text, length) : std::string();
  SysMemFree(text);
  return out;
}

void ClipPut(const std::string& s) {
  ClpClear();
  ASSERT_TRUE(ClpOpen(true));
  ClpTextPut(s.data(), unsigned(s.size()));
  ClpClose();
}

class SheetTextTest : public SheetFixture {
 protected:
  void SetUp() override {
    SheetFixture::SetUp();
    ClpModuleInit();
    ClpClear();
    oldBeep = ShtBeepHookSet([](int, int) { ++beeps; });
    beeps = 0;
  }
  void TearDown() override {
    ClpClear();
    ShtBeepHookSet(oldBeep);
    SheetFixture::TearDown();
  }
  bool From(const std::string& text, bool atSelection, bool grow) {
    return sheet->ShtSheetFromBuffer(text.data(), USHORT(text.size()), atSelection, grow);
  }
  ShtBeepHook oldBeep = nullptr;
  static inline int beeps = 0;
};

}  // namespace

TEST_F(SheetTextTest, ToBufferSeparatesCellsWithTabsAndEndsEveryRow) {
  Fill({{"a", "b"}, {"c", "d"}});
  EXPECT_EQ(ToBuffer(*sheet, false), "a\tb\rc\td\r");
  // Missing cells and short rows give empty fields.
  sheet->ShtSheetDelete();
  Fill({{"", "x", "y"}, {"z"}});
  EXPECT_EQ(ToBuffer(*sheet, false), "\tx\ty\rz\t\t\r");
  sheet->ShtSheetSelectSet(eShtSelectCells, 0, 1, 1, 1);
  EXPECT_EQ(ToBuffer(*sheet, true), "x\r\r");
  // Nothing selected: nothing, and success.
  sheet->ShtSheetSelectSet(eShtSelectNone, 0, 0, 0, 0);
  bool ok = false;
  EXPECT_EQ(ToBuffer(*sheet, true, &ok), "");
  EXPECT_TRUE(ok);
}

TEST_F(SheetTextTest, ToBufferRefusesMoreThan64000Bytes) {
  // Eleven cells of 6000 bytes would wrap a 16-bit count and pass the limit.
  const std::string big(6000, 'x');
  for (int c = 0; c < 11; ++c)
    sheet->ShtCellSet(0, SHORT(c), true, big.data(), SHORT(big.size()), nullptr, eShtCellUpdateNone,
                      eShtCellShowNone, eShtCellShowNone);
  bool ok = true;
  EXPECT_EQ(ToBuffer(*sheet, false, &ok), "");
  EXPECT_FALSE(ok);
  sheet->ShtColDel(10);  // 10 x 6000 + 10 separators fits
  EXPECT_EQ(ToBuffer(*sheet, false, &ok).size(), 60010u);
  EXPECT_TRUE(ok);
}

TEST_F(SheetTextTest, FromBufferRoundTripsAndSplitsAtTabsReturnsAndLineFeeds) {
  struct Case {
    const char* name;
    std::string text;
    const char* grid;
  } cases[] = {
      {"tabs and returns", "a\tb\rc\td\r", "a|b/c|d"},
      {"line feeds", "a\nb\tc", "a|/b|c"},
      {"return and line feed end two rows", "a\r\nb\r\n", "a/ /b/ "},
      {"quotes are plain text", "\"x\ty\"\r'z'", "\"x|y\"/'z'|"},
      {"empty fields", "\t\tq", "||q"},
      {"zero bytes end a cell's text", std::string("ab\0cd\te", 7), "ab|e"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sheet->ShtSheetDelete();
    EXPECT_TRUE(From(c.text, false, true));
    std::string grid = Dump();
    // An empty first cell that was written is shown as a space, to tell it from a missing row.
    if (std::string(c.grid).find(' ') != std::string::npos) {
      SHORT rows = 0;
      sheet->ShtSheetSizeGet(&rows, nullptr);
      grid.clear();
      for (int r = 0; r < rows; ++r) {
        if (r) grid += '/';
        bool owned;
        char* text;
        SHORT length;
        void* data;
        sheet->ShtCellGet(SHORT(r), 0, owned, text, length, data);
        grid += sheet->ShtCellDirtyGet(SHORT(r), 0) && length == 0 ? " " : Text(r, 0);
      }
    }
    EXPECT_EQ(grid, c.grid);
  }
  // Through the buffer and back.
  sheet->ShtSheetDelete();
  Fill({{"one", "", "three"}, {"", "\"q\""}});
  const std::string text = ToBuffer(*sheet, false);
  const std::string before = Dump();
  sheet->ShtSheetDelete();
  EXPECT_TRUE(From(text, false, true));
  EXPECT_EQ(Dump(), before);
}

TEST_F(SheetTextTest, FromBufferWritesOnlyWhereCellsMayBeAndStopsWhenAsked) {
  Fill({{"a", "b"}, {"c", "d"}});
  sheet->ShtCellProtectSet(1, 1, true);
  sheet->ShtCellMarkSet(0, 1, '*', 1, eShtCellUpdateNone, eShtCellShowNone, eShtCellShowNone);
  sheet->ShtSheetSelectSet(eShtSelectCells, 0, 1, 0, 1);
  // At the selection, not growing: what falls outside the sheet and the protected cell is left.
  EXPECT_TRUE(From("x\ty\rz\tw\r", true, false));
  EXPECT_EQ(Dump(), "a|x/c|d");
  char mark = 1;
  int value = 1;
  sheet->ShtCellMarkGet(0, 1, mark, value);
  EXPECT_EQ(mark, 0);
  EXPECT_EQ(sheet->progChanges, (RecSheet::Cells{{0, 1}}));
  // Growing, a false answer stops the writing.
  sheet->progChanges.clear();
  sheet->dones.clear();
  sheet->stopAfter = 2;
  EXPECT_TRUE(From("1\t2\t3\t4", false, true));
  EXPECT_EQ(Dump(), "1|2/c|d");
  EXPECT_EQ(sheet->dones, std::vector<bool>{false});
  // No selection to start at.
  sheet->ShtSheetSelectSet(eShtSelectNone, 0, 0, 0, 0);
  EXPECT_FALSE(From("q", true, true));
  // A sheet without rows that may not grow takes nothing.
  sheet->ShtSheetDelete();
  EXPECT_TRUE(From("q", false, false));
  EXPECT_EQ(Dump(), "");
}

TEST_F(SheetTextTest, MalformedTextIsRefusedAndIndicesDoNotWrap) {
  // A field longer than a cell can hold is refused whole.
  std::string huge(40000, 'x');
  EXPECT_FALSE(From("a\t" + huge, false, true));
  EXPECT_EQ(Dump(), "");
  // Rows past the last index are not made, and nothing wraps to negative rows.
  sheet->ShtCellFlagsSet(32766, 0, 0);
  sheet->ShtSheetSelectSet(eShtSelectCells, 32766, 0, 32766, 0);
  EXPECT_TRUE(From("p\rq\rr\rs", true, true));
  SHORT rows = 0;
  sheet->ShtSheetSizeGet(&rows, nullptr);
  EXPECT_EQ(rows, 32767);
  EXPECT_EQ(Text(32766, 0), "p");
  EXPECT_EQ(Text(0, 0), "");
  // Arbitrary bytes: never more rows than line ends, nor columns than tabs in a line.
  sheet->ShtSheetDelete();
  std::mt19937 rng(3);
  const char alphabet[] = {'\t', '\r', '\n', '\0', 'a', '"', '\xff'};
  for (int round = 0; round < 200; ++round) {
    std::string junk(rng() % 2000, ' ');
    for (char& ch : junk) ch = alphabet[rng() % sizeof alphabet];
    sheet->ShtSheetDelete();
    ASSERT_TRUE(From(junk, false, true));
    SHORT rows = 0, cols = 0;
    sheet->ShtSheetSizeGet(&rows, &cols);
    const auto breaks =
        std::count_if(junk.begin(), junk.end(), [](char ch) { return ch == '\r' || ch == '\n'; });
    EXPECT_LE(rows, breaks + 1);
    EXPECT_LE(cols, std::count(junk.begin(), junk.end(), '\t') + 1);
    const std::string back = ToBuffer(*sheet, false);
    EXPECT_EQ(std::count(back.begin(), back.end(), '\r'), rows);
  }
}

TEST_F(SheetTextTest, CopyCutAndPasteGoThroughTheClipboardAndBeepOnFailure) {
  Fill({{"a", "b"}, {"c", "d"}});
  sheet->ShtSheetSelectSet(eShtSelectCells, 0, 0, 0, 1);
  sheet->WinKey(3, false, false);  // copy
  EXPECT_EQ(ClipText(), "a\tb\r");
  sheet->WinKey(24, false, false);  // cut
  EXPECT_EQ(Dump(), "|/c|d");
  sheet->ShtSheetSelectSet(eShtSelectCells, 1, 0, 1, 0);
  sheet->WinKey('V', false, true);  // paste: Ctrl+V
  EXPECT_EQ(Dump(), "|/a|b");
  sheet->WinKey('C', false, false);  // without Ctrl a letter does nothing
  EXPECT_EQ(ClipText(), "a\tb\r");
  EXPECT_EQ(beeps, 0);
  // A protected sheet neither cuts nor pastes.
  sheet->ShtSheetProtectSet(true);
  sheet->ShtSheetSelectSet(eShtSelectCells, 0, 0, 0, 0);
  ClipPut("z");
  sheet->WinKey(22, false, false);
  sheet->WinKey(24, false, false);
  EXPECT_EQ(Dump(), "|/a|b");
  sheet->ShtSheetProtectSet(false);
  // No selection to copy, a clipboard that does not open, no text to paste: a beep each.
  sheet->ShtSheetSelectSet(eShtSelectNone, 0, 0, 0, 0);
  sheet->ShtSheetCopy();
  sheet->ShtSheetSelectSet(eShtSelectCells, 0, 0, 0, 0);
  ASSERT_TRUE(ClpOpen(false));  // held open elsewhere
  sheet->ShtSheetCopy();
  sheet->ShtSheetPaste();
  ClpClose();
  ClpClear();
  sheet->ShtSheetPaste();
  EXPECT_EQ(beeps, 4);
  EXPECT_EQ(Dump(), "|/a|b");
}
