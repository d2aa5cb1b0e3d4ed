/*
 * Builds a live sheet for tests that need no user input and lets them compare its whole content
 * with one string. The recording sheet notes its callbacks in lists and counters, which pile up
 * until a test clears them. Fill writes texts through the sheet's own calls, and Text, Heading and
 * Dump read them back the same way, so a check covers storing as well as looking up.
 */
#pragma once
// A spreadsheet control inside a window shown in an offscreen view, with its callbacks recorded.

#include <string>
#include <utility>
#include <vector>

#include "system/ui/sheet.h"
#include "ui_fixture.h"

class RecSheet : public ShtSheet {
 public:
  using ShtSheet::ShtSheet;
  using Cells = std::vector<std::pair<int, int>>;

  // The cell is recorded before the answer is given, so the refused one is in the list too. With
  // stopAfter 1 the first call already returns false; a negative value lets the walk run to its
  // end. The count starts over when a test clears progChanges.
  bool ShtProgCellChange(SHORT row, SHORT col) override {
    progChanges.emplace_back(row, col);
    return stopAfter < 0 || int(progChanges.size()) < stopAfter;
  }
  void ShtProgCellChangeDone(bool completed) override { dones.push_back(completed); }
  bool ShtUserCellChange(SHORT row, SHORT col) override {
    userChanges.emplace_back(row, col);
    return true;
  }
  void ShtUserSelect() override { ++selects; }
  void ShtUserColMove(SHORT from, SHORT to) override { colMoves.emplace_back(from, to); }
  void ShtUserColMoveDone() override { ++colMovesDone; }
  void ShtUserRowMove(SHORT from, SHORT to) override { rowMoves.emplace_back(from, to); }
  void ShtUserRightMouseDown(SHORT row, SHORT col) override { rightDowns.emplace_back(row, col); }

  Cells progChanges, userChanges, colMoves, rowMoves, rightDowns;
  std::vector<bool> dones;
  int stopAfter = -1;
  int selects = 0;
  int colMovesDone = 0;
};

class SheetFixture : public ViewFixture {
 protected:
  void SetUp() override {
    ViewFixture::SetUp();
    // The test must not delete it; the pointer is just for access.
    sheet = new RecSheet(nullptr, window, 1);  // the window owns it
    // The mapping has to be in place before the font is set again, because setting it works out
    // the sizes.
    OneToOne(*sheet);
    WinFont font;
    sheet->ShtSheetFontGet(&font);
    sheet->ShtSheetFontSet(&font);  // default sizes at this mapping
  }

  // Cells from rows of tab-separated texts ("" leaves a cell out).
  void Fill(const std::vector<std::vector<std::string>>& rows) {
    // An empty text does not erase what a cell already holds, and it does not enlarge the grid.
    // Nothing is reported to progChanges by these stores.
    for (std::size_t r = 0; r < rows.size(); ++r)
      for (std::size_t c = 0; c < rows[r].size(); ++c)
        if (!rows[r][c].empty())
          sheet->ShtCellSet(SHORT(r), SHORT(c), true, rows[r][c].data(), SHORT(rows[r][c].size()),
                            nullptr, eShtCellUpdateNone, eShtCellShowNone, eShtCellShowNone);
  }
  std::string Text(int row, int col) {
    bool owned;
    char* text;
    SHORT length;
    void* data;
    sheet->ShtCellGet(SHORT(row), SHORT(col), owned, text, length, data);
    // A missing cell and one without text both give an empty string.
    return text ? std::string(text, std::size_t(length)) : std::string();
  }
  std::string Heading(int row) {
    char* text;
    SHORT length;
    void* data;
    sheet->ShtRowHeadingGet(SHORT(row), text, length, data);
    return text ? std::string(text, std::size_t(length)) : std::string();
  }
  // Row by row, cells joined with '|', rows with '/'.
  std::string Dump() {
    // Rows {"a"} and {"b", "c"} give "a|/b|c": short rows are padded to the column count.
    SHORT rows = 0, cols = 0;
    sheet->ShtSheetSizeGet(&rows, &cols);
    std::string out;
    for (int r = 0; r < rows; ++r) {
      if (r) out += '/';
      for (int c = 0; c < cols; ++c) {
        if (c) out += '|';
        out += Text(r, c);
      }
    }
    return out;
  }

  RecSheet* sheet = nullptr;
};
