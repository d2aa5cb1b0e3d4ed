#pragma once
// The spreadsheet control: a grid of text cells with row and column headings on a WinWindow.
//
// Rows and columns are 16-bit indices from 0. A cell exists only after something was stored at
// its row and column; storing makes the row, the column heading and the cells up to it. Sizes and
// positions are window logical units. Modules subclass the control and override the callbacks at
// the end of the virtual operations.

#include <cstdint>

#include "system/core/export.h"
#include "system/core/list.h"
#include "system/core/types.h"
#include "system/core/util.h"
#include "system/ui/winfont.h"
#include "system/ui/winwindow.h"

enum eShtSelect : int {
  eShtSelectNone = 0,
  eShtSelectCells = 1,
  eShtSelectCols = 2,  // whole columns: rows -1 to 32767
  eShtSelectRows = 3,  // whole rows: columns -1 to 32767
  eShtSelectAll = 4
};
enum eShtCellUpdate : int {
  eShtCellUpdateNone = 0,
  eShtCellUpdateInval = 1,
  eShtCellUpdateNow = 2
};
// Per axis: leave the view, make the index the first visible, scroll about half a page back from
// it, scroll a page back from it.
enum eShtCellShow : int {
  eShtCellShowNone = 0,
  eShtCellShowFirst = 1,
  eShtCellShowMiddle = 2,
  eShtCellShowLast = 3
};
enum eShtSort : int { eShtSortHeading = 0, eShtSortCells = 1 };
enum eShtAutoSize : int { eShtAutoSizeLeave = 0, eShtAutoSizeDefault = 1, eShtAutoSizeFit = 2 };
enum eShtHeaderSize : int {
  eShtHeaderSizeLeave = 0,
  eShtHeaderSizeHalf = 1,  // half the default column width
  eShtHeaderSizeFull = 2,  // the default column width
  eShtHeaderSizeFit = 3    // fit the row-heading texts
};
// 0 draws from the top-left corner, 1 from the middle of the top edge, others from the
// bottom-left corner.
using eShtCellAlign = std::int32_t;

// One cell, row heading or column heading.
class ShtCell : public DoubleListElement {
 public:
  ShtCell() = default;
  ShtCell(const ShtCell&) = delete;
  ShtCell& operator=(const ShtCell&) = delete;
  ~ShtCell() override;

  // Stores a text: with copy an owned copy of at most `length` characters (up to a zero byte),
  // without it the caller's pointer and length. Null or empty stores nothing. False when nothing
  // changed.
  bool TextSet(bool copy, const char* text, SHORT length);
  void TextFree();

  static constexpr USHORT kDirty = 1, kProtected = 2, kMultiLine = 4;

  SHORT index = 0;
  SHORT size = 0;
  char* text = nullptr;  // no terminating zero
  SHORT length = 0;
  std::uint8_t owned = 1;
  char markChar = 0;
  LONG markValue = 0;
  void* userData = nullptr;
  eShtCellAlign align = 0;
  USHORT flags = 0;
  USHORT state = 0;
};

// A row heading with its cells, or one of the two heading lists: a record followed by a list of
// records with consecutive indices, with the last found and the anchor (first visible) element
// cached.
class ShtCellList : public ShtCell {
 public:
  using Factory = ShtCell* (*)();
  explicit ShtCellList(Factory factory) : factory_(factory) {}
  ~ShtCellList() override;

  int Count() { return list_.NumberOfElements(); }
  ShtCell* First() { return static_cast<ShtCell*>(list_.First()); }
  ShtCell* Last() { return static_cast<ShtCell*>(list_.Last()); }
  ShtCell* Next(ShtCell* e);
  ShtCell* Prev(ShtCell* e);
  // The element with the index; with make, the elements up to it are appended with the size.
  ShtCell* Find(int index);
  ShtCell* Make(int index, SHORT size);
  // A new element before the one at the index (appended up to it when beyond the end).
  ShtCell* Insert(int index, SHORT size);
  bool Delete(int index);
  bool Move(int from, int to);
  void Clear();
  // Takes every element out, in order, and puts a given order back (sorting).
  void TakeAll(ShtCell** out);
  void PutAll(ShtCell** in, int count);

  ShtCell* anchor = nullptr;  // first visible row or column

 private:
  void Renumber(ShtCell* from, int index);
  void Forget(ShtCell* going);
  DoubleList list_;
  Factory factory_;
  ShtCell* last_ = nullptr;
};

class LQ_API ShtSheet : public WinWindow {
 public:
  ShtSheet(TskKovaModule* module, WinWindow* parent, SHORT resourceId);
  ~ShtSheet() override;

  // Overridden window operations.
  void WinCreateDone() override;
  void WinSize(LONG height, LONG width) override;
  using WinWindow::WinUpdate;
  void WinUpdate(LRCT* rect) override;
  void WinMouseDown(LPNT point, bool shift, bool control, bool right) override;
  void WinMouseUp(LPNT point, bool shift, bool control, bool right) override;
  void WinMouseDbl(LPNT point, bool shift, bool control, bool right) override;
  void WinMouseMove(LPNT point, bool shift, bool control, bool right) override;
  void WinKey(SHORT key, bool shift, bool control) override;
  void WinIdleExpiry() override;
  void WinVScroll(SHORT code, SHORT position) override;
  void WinHScroll(SHORT code, SHORT position) override;
  // The in-place edit closed: a changed text goes into the cell; the offsets move the selection
  // on and ask for the next edit.
  void WinEditTextInRectDone(SHORT id, bool cancelled, char* text, int length, LONG colOffset,
                             LONG rowOffset) override;

  virtual bool ShtInited();
  virtual void ShtMove(LRCT* rect);
  virtual void ShtShow();
  virtual void ShtHide();
  virtual bool ShtSheetVirtGet();
  virtual void ShtSheetVirtSet(bool on);
  virtual bool ShtSheetGridLinesGet();
  virtual void ShtSheetGridLinesSet(bool on);
  virtual bool ShtSheetAxisSwapGet();
  virtual void ShtSheetAxisSwapSet(bool on);
  virtual void ShtSheetFontGet(WinFont* font);
  virtual void ShtSheetFontSet(WinFont* font);
  virtual void ShtSheetUserMoveOkayGet(bool* rows, bool* cols);
  virtual void ShtSheetUserMoveOkaySet(bool rows, bool cols);
  virtual void ShtSheetUserSizeOkayGet(bool* rows, bool* cols);
  virtual void ShtSheetUserSizeOkaySet(bool rows, bool cols);
  virtual void ShtSheetSizeGet(SHORT* rows, SHORT* cols);
  virtual void ShtSheetSizeUsedGet(SHORT* rows, SHORT* cols);
  virtual void ShtSheetDelete();
  virtual void ShtSheetClear(bool selectionOnly, bool headings);
  virtual void ShtSheetFillDown(bool headings);
  virtual void ShtSheetFillRight(bool headings);
  virtual void ShtSheetSort(eShtSort mode);
  virtual void ShtSheetAutoSize(eShtAutoSize rows, eShtAutoSize cols, eShtHeaderSize header);
  virtual bool ShtSheetDirtyGet();
  virtual void ShtSheetDirtySet(bool dirty);
  virtual bool ShtSheetProtectGet();
  virtual void ShtSheetProtectSet(bool on);
  virtual void ShtSheetUpdateNow();
  // Bottom and right inclusive, each clamped to the existing rows and columns.
  virtual eShtSelect ShtSheetSelectGet(SHORT* top, SHORT* left, SHORT* bottom, SHORT* right);
  virtual void ShtSheetSelectSet(eShtSelect type, SHORT top, SHORT left, SHORT bottom, SHORT right);
  // Steps through the selection row by row; start with -1, -1.
  virtual bool ShtSheetSelectNext(SHORT* row, SHORT* col);
  // The buffer is the caller's, to free with SysMemFree. Tab between cells, carriage return after
  // every row; no terminating zero; refused above 64000 bytes.
  virtual bool ShtSheetToBuffer(char*& buffer, USHORT& length, bool selectionOnly);
  virtual bool ShtSheetFromBuffer(const char* data, USHORT length, bool atSelection, bool grow);
  virtual void ShtSheetCut();
  virtual void ShtSheetCopy();
  virtual void ShtSheetPaste();
  virtual bool ShtRowAdd(SHORT row);
  virtual bool ShtRowDel(SHORT row);
  virtual void ShtRowClear(SHORT row);
  virtual bool ShtRowMove(SHORT from, SHORT to);
  virtual bool ShtRowHeadingGet(SHORT row, char*& text, SHORT& length, void*& userData);
  virtual bool ShtRowHeadingSet(SHORT row, const char* text, SHORT length, void* userData);
  virtual USHORT ShtRowFlagsGet(SHORT row);
  virtual bool ShtRowFlagsSet(SHORT row, USHORT flags);
  virtual bool ShtColAdd(SHORT col);
  virtual bool ShtColDel(SHORT col);
  virtual void ShtColClear(SHORT col);
  virtual bool ShtColMove(SHORT from, SHORT to);
  virtual bool ShtColHeadingGet(SHORT col, char*& text, SHORT& length, void*& userData);
  virtual bool ShtColHeadingSet(SHORT col, const char* text, SHORT length, void* userData);
  virtual USHORT ShtColFlagsGet(SHORT col);
  virtual bool ShtColFlagsSet(SHORT col, USHORT flags);
  virtual bool ShtCellGet(SHORT row, SHORT col, bool& owned, char*& text, SHORT& length,
                          void*& userData);
  virtual bool ShtCellSet(SHORT row, SHORT col, bool copy, const char* text, SHORT length,
                          void* userData, eShtCellUpdate update, eShtCellShow rowShow,
                          eShtCellShow colShow);
  virtual bool ShtCellShow(SHORT row, SHORT col, eShtCellShow rowShow, eShtCellShow colShow);
  virtual void ShtCellMarkGet(SHORT row, SHORT col, char& mark, int& value);
  virtual bool ShtCellMarkSet(SHORT row, SHORT col, char mark, int value, eShtCellUpdate update,
                              eShtCellShow rowShow, eShtCellShow colShow);
  virtual bool ShtCellMarkClear(SHORT row, SHORT col, eShtCellUpdate update, eShtCellShow rowShow,
                                eShtCellShow colShow);
  virtual bool ShtCellDirtyGet(SHORT row, SHORT col);
  virtual bool ShtCellDirtySet(SHORT row, SHORT col, bool on);
  virtual bool ShtCellMultiLineGet(SHORT row, SHORT col);
  virtual bool ShtCellMultiLineSet(SHORT row, SHORT col, bool on);
  virtual bool ShtCellProtectGet(SHORT row, SHORT col);
  virtual bool ShtCellProtectSet(SHORT row, SHORT col, bool on);
  virtual eShtCellAlign ShtCellAlignGet(SHORT row, SHORT col);
  virtual bool ShtCellAlignSet(SHORT row, SHORT col, eShtCellAlign align);
  virtual USHORT ShtCellFlagsGet(SHORT row, SHORT col);
  virtual bool ShtCellFlagsSet(SHORT row, SHORT col, USHORT flags);

  // Callbacks for a subclass.
  virtual void ShtUserSelect();
  virtual bool ShtUserCellChange(SHORT row, SHORT col);
  virtual void ShtUserRightMouseDown(SHORT row, SHORT col);
  virtual void ShtUserRightMouseUp(SHORT row, SHORT col);
  virtual void ShtUserRowMove(SHORT from, SHORT to);
  virtual void ShtUserRowMoveDone();
  virtual void ShtUserColMove(SHORT from, SHORT to);
  virtual void ShtUserColMoveDone();
  virtual bool ShtProgCellChange(SHORT row, SHORT col);
  virtual void ShtProgCellChangeDone(bool completed);

  // Not virtual.
  //
  // Hit test of a point: the row and its location (0 none, 1 upper half, 2 lower half, 3 on the
  // bottom border), the column likewise.
  LQ_HIDDEN void ShtHitTest(LPNT point, int& row, int& rowLocation, int& col, int& colLocation);
  // 0 none, 1 cell select, 2 select all, 4 column size, 5 column select, 7 row size, 8 row select.
  LQ_HIDDEN int ShtHitOperation(LPNT point);
  LQ_HIDDEN bool ShtCellSelect(eShtSelect type, int row, int col, bool extend);
  // -1 and 32767 mean open ends; bottom and right inclusive.
  LQ_HIDDEN void ShtCellInvalidate(int top, int left, int bottom, int right);
  LQ_HIDDEN void ShtEditRequest();
  LQ_HIDDEN void ShtEditStart();
  LQ_HIDDEN void ShtEditCancel(int row, int col);
  LQ_HIDDEN void ShtSelectionMove(int colOffset, int rowOffset);
  LQ_HIDDEN void ShtRowScrollTo(int row);
  LQ_HIDDEN void ShtColScrollTo(int col);
  LQ_HIDDEN void ShtRowScrollRangeUpdate();
  LQ_HIDDEN void ShtColScrollRangeUpdate();
  // The rectangle of a visible cell (row or column -1: its heading); false when off screen.
  LQ_HIDDEN bool ShtCellRectGet(int row, int col, LRCT* rect);
  LQ_HIDDEN void ShtVirtualGrow();
  SHORT ShtFirstRowGet() { return rows_ && rows_->anchor ? rows_->anchor->index : 0; }
  SHORT ShtFirstColGet() { return cols_ && cols_->anchor ? cols_->anchor->index : 0; }
  LQ_HIDDEN SHORT ShtRowHeightGet(int row);
  LQ_HIDDEN SHORT ShtColWidthGet(int col);
  // The column-heading strip's height and the row-heading strip's width.
  LONG ShtHeadHeightGet() { return HeadHeight(); }
  LONG ShtHeadWidthGet() { return HeadWidth(); }
  SHORT ShtDefaultRowHeightGet() const { return defaultRowHeight_; }
  SHORT ShtDefaultColWidthGet() const { return defaultColWidth_; }
  bool ShtEditing() const { return editing_; }
  bool ShtEditPending() const { return editPending_; }
  int ShtDragStateGet() const { return drag_.state; }
  // Natural order of two texts: digit runs compare as numbers; an empty text sorts last.
  LQ_HIDDEN static int ShtTextCompare(const char* a, int aLength, const char* b, int bLength);

 private:
  struct Sel {
    eShtSelect type = eShtSelectNone;
    int top = 0, left = 0, bottom = 0, right = 0;  // bottom and right exclusive
    bool operator==(const Sel&) const = default;
  };
  struct Drag {
    int state = 0;  // 3 column move, 4 column size, 6 row move, 7 row size
    int index = -1;
    LONG last = 0;
    bool drawn = false;
    int direction = 0;
    LONG min = 0, max = 0;
  };

  LQ_HIDDEN ShtCell* FindCell(int row, int col);
  LQ_HIDDEN ShtCell* MakeCell(int row, int col, bool* grew);
  LQ_HIDDEN void Grown(int oldRows, int oldCols);
  LQ_HIDDEN void MarkDirty(ShtCell* cell);
  LQ_HIDDEN bool Clamp(const Sel& s, int& top, int& left, int& bottom, int& right);
  LQ_HIDDEN void Beep();
  LQ_HIDDEN LONG RowTop(int row);
  LQ_HIDDEN LONG ColLeft(int col);
  LQ_HIDDEN LONG HeadHeight();
  LQ_HIDDEN LONG HeadWidth();
  LQ_HIDDEN void DrawItem(const LRCT& rect, ShtCell* cell, int index, bool heading);
  LQ_HIDDEN void DrawText(const LRCT& rect, eUtlAnchor anchor, const char* text, int length,
                          LONG color);
  LQ_HIDDEN void DragFeedback(LONG pos);
  LQ_HIDDEN int MoveTarget(LPNT point, bool columns);
  LQ_HIDDEN void MoveBlock(bool columns, LPNT point);
  LQ_HIDDEN bool Show(bool columns, int index, eShtCellShow mode);
  LQ_HIDDEN void Invalidate(const Sel& s);
  LQ_HIDDEN void ScrollDistance(bool columns, int from, int to, LONG& distance);

  ShtCellList* rows_ = nullptr;
  ShtCellList* cols_ = nullptr;
  WinFont cellFont_;
  SHORT defaultRowHeight_ = 1;
  SHORT defaultColWidth_ = 1;
  LONG protectedColor_ = kWinColorBlue;
  LONG gridColor_ = kWinColorGrey;
  bool inited_ = false;
  bool dirty_ = false;
  std::int32_t dirtyCount_ = 0;
  bool protect_ = false;
  bool virtual_ = false;
  bool gridLines_ = true;
  bool axisSwap_ = false;
  bool moveRows_ = false, moveCols_ = false;
  bool sizeRows_ = true, sizeCols_ = true;
  Sel sel_;
  int anchorRow_ = 0, anchorCol_ = 0;
  bool editPending_ = false;
  bool editing_ = false;
  int editRow_ = -1, editCol_ = -1;
  void* editUserData_ = nullptr;
  LONG originV_ = 0, originH_ = 0;
  LONG height_ = 0, width_ = 0;
  Drag drag_;
};

// Inside the library: what a beep does (tests count them); null restores the sound.
using ShtBeepHook = void (*)(int frequency, int milliseconds);
ShtBeepHook ShtBeepHookSet(ShtBeepHook hook);
