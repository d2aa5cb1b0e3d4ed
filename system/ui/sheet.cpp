// The spreadsheet control's model: cells, rows, columns, selection and text exchange.

#include "system/ui/sheet.h"

#include <QApplication>
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "system/core/ini.h"
#include "system/core/memory.h"
#include "system/core/str.h"
#include "system/ui/clipboard.h"

namespace {

constexpr int kMaxIndex = 32767;  // an open end
// The last index an element may have: counts stay 16-bit.
constexpr int kLastIndex = 32766;
// Stays below 65535 because the length of the text is handed out as a USHORT.
constexpr std::size_t kBufferLimit = 64000;
constexpr const char* kSection = "System SpreadSheet";

// Null means the application's own beep.
ShtBeepHook gBeep = nullptr;

ShtCell* NewCell() {
  return new ShtCell;
}
// A row is a list of cells and at the same time an element of the row list. Casting an element to
// ShtCellList is valid for rows made here, but not for columns, which are plain cells.
ShtCell* NewRow() {
  return new ShtCellList(&NewCell);
}

// A plain range test does not depend on the locale and accepts negative char values, which isdigit
// does not.
bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

}  // namespace

ShtBeepHook ShtBeepHookSet(ShtBeepHook hook) {
  // The former hook is returned so that the caller can put it back.
  ShtBeepHook old = gBeep;
  gBeep = hook;
  return old;
}

// Cells.

ShtCell::~ShtCell() {
  TextFree();
}

void ShtCell::TextFree() {
  // Only text that TextSet copied is deleted; borrowed text belongs to the caller. Either way the
  // cell ends up empty and marked as owning its text.
  if (owned && text) delete[] text;
  text = nullptr;
  length = 0;
  owned = 1;
}

// Returns whether the cell changed, which callers use to decide on repainting. Null text or a
// length of 0 or less empties the cell.
bool ShtCell::TextSet(bool copy, const char* newText, SHORT newLength) {
  if (!newText || newLength <= 0) {
    if (!text && length == 0 && owned) return false;
    TextFree();
    return true;
  }
  if (!copy) {
    // Borrowed text is compared by address and length, so bytes changed behind the same pointer
    // are reported as no change.
    if (!owned && text == newText && length == newLength) return false;
    TextFree();
    // The cell keeps the caller's pointer, which has to stay valid until the text is replaced or
    // freed.
    text = const_cast<char*>(newText);
    length = newLength;
    owned = 0;
    return true;
  }
  const SHORT n = StrLength(newText, newLength);
  if (owned && length == n && (n == 0 || (text && std::memcmp(text, newText, std::size_t(n)) == 0)))
    return false;
  // The copy is made before the old text is freed: the source may lie inside that text, and a
  // failed allocation leaves the cell as it was. No terminating zero is stored, so readers must go
  // by length.
  char* buffer = n > 0 ? new char[std::size_t(n)] : nullptr;
  if (n > 0) std::memcpy(buffer, newText, std::size_t(n));
  TextFree();
  text = buffer;
  length = n;
  owned = 1;
  return true;
}

// Lists.

ShtCellList::~ShtCellList() {
  Clear();
}

void ShtCellList::Clear() {
  list_.DestroyAll();
  // Both pointers refer to elements just destroyed.
  last_ = nullptr;
  anchor = nullptr;
}

// Like Prev, this moves the list's current position, so code that attaches at the current element
// must call GoTo right before it.
ShtCell* ShtCellList::Next(ShtCell* e) {
  if (!e || list_.IsLast(e)) return nullptr;
  list_.GoTo(e);
  return static_cast<ShtCell*>(list_.Next());
}

ShtCell* ShtCellList::Prev(ShtCell* e) {
  if (!e || list_.IsFirst(e)) return nullptr;
  list_.GoTo(e);
  return static_cast<ShtCell*>(list_.Prev());
}

// Relies on indices running from 0 without gaps in list order; Make, Insert, Delete and Move keep
// them so. The last element found is remembered, so stepping through neighbours costs one step a
// call.
ShtCell* ShtCellList::Find(int index) {
  if (index < 0) return nullptr;
  if (last_ && last_->index == index) return last_;
  if (anchor && anchor->index == index) return anchor;
  const int count = Count();
  if (index >= count) return nullptr;
  // Walk from the nearest known place.
  ShtCell* e = nullptr;
  const int lastIndex = last_ ? last_->index : 0;
  // With 100 elements and the last hit at 40, index 10 is reached from the head, 30 backwards from
  // 40, 60 forwards from 40 and 90 from the tail, the limits being 20, 40 and 70.
  if (!last_ || index < lastIndex / 2) {
    e = First();
    while (e && e->index != index) e = Next(e);
  } else if (index < lastIndex) {
    e = last_;
    while (e && e->index != index) e = Prev(e);
  } else if (index < (lastIndex + count) / 2) {
    e = last_;
    while (e && e->index != index) e = Next(e);
  } else {
    e = Last();
    while (e && e->index != index) e = Prev(e);
  }
  if (e) last_ = e;
  return e;
}

ShtCell* ShtCellList::Make(int index, SHORT newSize) {
  if (index < 0 || index > kLastIndex) return nullptr;
  if (ShtCell* e = Find(index)) return e;
  ShtCell* e = nullptr;
  // The gap up to the index is filled too, so that index and position stay equal: asking for 5 in
  // a list of two adds 2, 3, 4 and 5.
  for (int i = Count(); i <= index; ++i) {
    e = factory_();
    e->index = SHORT(i);
    e->size = newSize;
    list_.AttachAtTail(e);
  }
  last_ = e;
  return e;
}

void ShtCellList::Renumber(ShtCell* from, int index) {
  for (ShtCell* e = from; e; e = Next(e)) e->index = SHORT(index++);
}

ShtCell* ShtCellList::Insert(int index, SHORT newSize) {
  if (index < 0 || index > kLastIndex) return nullptr;
  const int count = Count();
  // At or past the end there is nothing to push aside, so the elements up to the index are
  // appended.
  if (index >= count) return Make(index, newSize);
  if (count > kLastIndex) return nullptr;  // the last index would not fit
  ShtCell* at = Find(index);
  if (!at) return nullptr;
  ShtCell* e = factory_();
  e->size = newSize;
  list_.GoTo(at);
  list_.AttachBeforeCurrent(e);
  // The new element and those behind it take consecutive indices, which Find depends on.
  Renumber(e, index);
  last_ = e;
  return e;
}

// Must run while the element is still linked, because its neighbours are looked up through the
// list.
void ShtCellList::Forget(ShtCell* going) {
  // A cached element that goes is replaced by its neighbour, the next one first.
  auto replace = [&](ShtCell*& cached) {
    if (cached != going) return;
    ShtCell* n = Next(going);
    cached = n ? n : Prev(going);
  };
  replace(last_);
  replace(anchor);
}

bool ShtCellList::Delete(int index) {
  ShtCell* e = Find(index);
  if (!e) return false;
  Forget(e);
  // Fetched before detaching, since the element cannot lead to its follower afterwards. It is null
  // for the last element, and Renumber then does nothing.
  ShtCell* after = Next(e);
  list_.Detach(e);
  delete e;
  Renumber(after, index);
  return true;
}

bool ShtCellList::Move(int from, int to) {
  const int count = Count();
  if (from < 0 || to < 0 || from >= count || to >= count) return false;
  if (from == to) return true;
  // Both ends are found before the list changes, while indices still match positions.
  ShtCell* e = Find(from);
  ShtCell* target = Find(to);
  if (!e || !target) return false;
  // The caches keep pointing at the same elements; only their indices change. The element now at
  // the lower end of the span is the old follower (moving down the list) or the element itself.
  ShtCell* start = from < to ? Next(e) : e;
  list_.Detach(e);
  list_.GoTo(target);
  if (from < to)
    list_.AttachAfterCurrent(e);
  else
    list_.AttachBeforeCurrent(e);
  const int low = std::min(from, to), high = std::max(from, to);
  int i = low;
  // Only the span between the two places is renumbered. Moving 1 to 3 in A B C D gives A C D B:
  // start is C, and C, D and B become 1, 2 and 3.
  for (ShtCell* x = start; x && i <= high; x = Next(x)) x->index = SHORT(i++);
  return true;
}

// The array needs room for Count() elements. They belong to the caller until PutAll links them
// again, and the caches are cleared because the list is empty.
void ShtCellList::TakeAll(ShtCell** out) {
  int i = 0;
  while (auto* e = static_cast<ShtCell*>(list_.First())) {
    list_.Detach(e);
    out[i++] = e;
  }
  last_ = nullptr;
  anchor = nullptr;
}

void ShtCellList::PutAll(ShtCell** in, int count) {
  for (int i = 0; i < count; ++i) {
    // The position in the array becomes the index, so this also renumbers rows after a sort.
    in[i]->index = SHORT(i);
    list_.AttachAtTail(in[i]);
  }
}

// The sheet.

ShtSheet::ShtSheet(TskKovaModule* module, WinWindow* parent, SHORT resourceId)
    : WinWindow(module, parent, parent ? parent->WinLayerGet() : eWinLayer1, eWinStyleHint0,
                eWinNavigateOff, nullptr) {
  // Set before WinCreateDone, which clears it when the lists cannot be allocated; setting it
  // afterwards would hide that.
  inited_ = true;
  if (WinCreateRes(resourceId) != eWinWindowSuccess) {
    inited_ = false;
    return;
  }
  WinCreateDone();
}

ShtSheet::~ShtSheet() {
  // An open edit reports to nothing once the lists are gone.
  editing_ = false;
  WinEditTextInRectDestroy(1);
  delete rows_;
  delete cols_;
}

void ShtSheet::WinCreateDone() {
  WinFont base;
  WinFontDefaultGet(&base);
  // The sheet's fallback for the "Cell Font" setting is the default window font at size 12.
  base.size = 12;
  WinFont font = base;
  IniGetFont(eIniSettings, kSection, "Cell Font", base, font);
  IniGetColor(eIniSettings, kSection, "Cell Protected Color", kWinColorBlue, protectedColor_);
  IniGetColor(eIniSettings, kSection, "GridLines Color", kWinColorGrey, gridColor_);
  // Has to come before the sizes below, because it measures the font and sets the default row
  // height and column width.
  ShtSheetFontSet(&font);
  try {
    rows_ = new ShtCellList(&NewRow);
    cols_ = new ShtCellList(&NewCell);
  } catch (const std::bad_alloc&) {
    inited_ = false;
    return;
  }
  // A list is itself a cell and has a size of its own. The axes cross here: cols_ takes a row
  // height and rows_ half a column width.
  cols_->size = defaultRowHeight_;
  rows_->size = SHORT(defaultColWidth_ / 2);
  virtual_ = false;
  gridLines_ = true;
  axisSwap_ = false;
  moveRows_ = moveCols_ = false;
  sizeRows_ = sizeCols_ = true;
  dirty_ = false;
  protect_ = false;
  WinIdleStart();
  WinMouseMoveOn();
  ShtRowScrollRangeUpdate();
  ShtColScrollRangeUpdate();
}

bool ShtSheet::ShtInited() {
  return inited_;
}

void ShtSheet::ShtMove(LRCT* rect) {
  ShtEditCancel(-1, -1);
  WinMove(rect);
}

void ShtSheet::ShtShow() {
  WinShow();
}

void ShtSheet::ShtHide() {
  ShtEditCancel(-1, -1);
  WinHide();
}

void ShtSheet::Beep() {
  // The hook has priority; without a hook or an application object the call makes no sound.
  if (gBeep)
    gBeep(400, 500);
  else if (qApp)
    QApplication::beep();
}

// Lookups.

ShtCell* ShtSheet::FindCell(int row, int col) {
  if (!rows_) return nullptr;
  auto* r = static_cast<ShtCellList*>(rows_->Find(row));
  return r ? r->Find(col) : nullptr;
}

ShtCell* ShtSheet::MakeCell(int row, int col, bool* grew) {
  // Row and column are both checked first, so that a bad column does not leave new rows behind.
  if (!rows_ || row < 0 || col < 0 || row > kLastIndex || col > kLastIndex) return nullptr;
  const int oldRows = rows_->Count(), oldCols = cols_->Count();
  auto* r = static_cast<ShtCellList*>(rows_->Make(row, defaultRowHeight_));
  if (!r || !cols_->Make(col, defaultColWidth_)) return nullptr;
  // Only this row is lengthened. Cell (3, 5) in an empty sheet makes 4 rows and 6 columns; row 3
  // gets 6 cells, and rows 0 to 2 have none.
  ShtCell* c = r->Make(col, defaultColWidth_);
  // Written only on success, so callers start with false. A longer row inside the existing column
  // count is not growth of the sheet.
  if (grew) *grew = rows_->Count() != oldRows || cols_->Count() != oldCols;
  return c;
}

// Takes the counts from before the growth. Index -1 includes the headings and kMaxIndex leaves the
// far end open.
void ShtSheet::Grown(int oldRows, int oldCols) {
  // Everything below the old last row and right of the old last column is new.
  ShtCellInvalidate(oldRows, -1, kMaxIndex, kMaxIndex);
  ShtCellInvalidate(-1, oldCols, kMaxIndex, kMaxIndex);
}

void ShtSheet::MarkDirty(ShtCell* cell) {
  // A cell already dirty is not counted again, however often it changes; ShtCellDirtySet relies on
  // this when it lowers the count.
  if (!cell || (cell->state & ShtCell::kDirty)) return;
  cell->state |= ShtCell::kDirty;
  ++dirtyCount_;
}

SHORT ShtSheet::ShtRowHeightGet(int row) {
  ShtCell* r = rows_ ? rows_->Find(row) : nullptr;
  return r ? r->size : 0;
}

SHORT ShtSheet::ShtColWidthGet(int col) {
  ShtCell* c = cols_ ? cols_->Find(col) : nullptr;
  return c ? c->size : 0;
}

// Cells.

bool ShtSheet::ShtCellGet(SHORT row, SHORT col, bool& owned, char*& text, SHORT& length,
                          void*& userData) {
  // Set first, so a cell that does not exist reads as empty, and the call still succeeds. The text
  // handed out is the cell's own and not a copy, so it holds only until the cell changes.
  owned = true;
  text = nullptr;
  length = 0;
  userData = nullptr;
  if (ShtCell* c = FindCell(row, col)) {
    owned = c->owned != 0;
    text = c->text;
    length = c->length;
    userData = c->userData;
  }
  return true;
}

bool ShtSheet::ShtCellSet(SHORT row, SHORT col, bool copy, const char* text, SHORT length,
                          void* userData, eShtCellUpdate update, eShtCellShow rowShow,
                          eShtCellShow colShow) {
  if (!rows_) return false;
  // Taken before MakeCell, because Grown needs the old counts to find the new area.
  const int oldRows = rows_->Count(), oldCols = cols_->Count();
  bool grew = false;
  ShtCell* c = MakeCell(row, col, &grew);
  if (!c) return false;
  // Ends an open edit before the text under it is replaced.
  ShtEditCancel(row, col);
  bool changed = c->TextSet(copy, text, length);
  if (c->userData != userData) changed = true;
  c->userData = userData;
  // Set even when the new text equals the old; only the repaint depends on a real change.
  MarkDirty(c);
  if (changed && update != eShtCellUpdateNone) {
    // When the sheet grew, the cell lies in a new row or a new column, so repainting the new area
    // includes it.
    if (grew)
      Grown(oldRows, oldCols);
    else
      ShtCellInvalidate(row, col, row, col);
  }
  ShtCellShow(row, col, rowShow, colShow);
  // Painting comes after ShtCellShow, so that an immediate update draws the cell at its scrolled
  // place.
  if (update == eShtCellUpdateNow) WinUpdateDoNow();
  if (grew) {
    ShtRowScrollRangeUpdate();
    ShtColScrollRangeUpdate();
  }
  return true;
}

void ShtSheet::ShtCellMarkGet(SHORT row, SHORT col, char& mark, int& value) {
  mark = 0;
  value = 0;
  if (ShtCell* c = FindCell(row, col)) {
    mark = c->markChar;
    value = int(c->markValue);
  }
}

// Works like ShtCellSet, creating the cell if needed, but leaves the text and the dirty state
// alone.
bool ShtSheet::ShtCellMarkSet(SHORT row, SHORT col, char mark, int value, eShtCellUpdate update,
                              eShtCellShow rowShow, eShtCellShow colShow) {
  if (!rows_) return false;
  const int oldRows = rows_->Count(), oldCols = cols_->Count();
  bool grew = false;
  ShtCell* c = MakeCell(row, col, &grew);
  if (!c) return false;
  ShtEditCancel(row, col);
  const bool changed = c->markChar != mark || c->markValue != value;
  c->markChar = mark;
  c->markValue = value;
  if (changed && update != eShtCellUpdateNone) {
    if (grew)
      Grown(oldRows, oldCols);
    else
      ShtCellInvalidate(row, col, row, col);
  }
  ShtCellShow(row, col, rowShow, colShow);
  if (update == eShtCellUpdateNow) WinUpdateDoNow();
  if (grew) {
    ShtRowScrollRangeUpdate();
    ShtColScrollRangeUpdate();
  }
  return true;
}

bool ShtSheet::ShtCellMarkClear(SHORT row, SHORT col, eShtCellUpdate update, eShtCellShow rowShow,
                                eShtCellShow colShow) {
  // Goes through the setter, so clearing the mark of a cell that does not exist creates the cell.
  return ShtCellMarkSet(row, col, 0, 0, update, rowShow, colShow);
}

bool ShtSheet::ShtCellDirtyGet(SHORT row, SHORT col) {
  ShtCell* c = FindCell(row, col);
  return c && (c->state & ShtCell::kDirty);
}
bool ShtSheet::ShtCellMultiLineGet(SHORT row, SHORT col) {
  ShtCell* c = FindCell(row, col);
  return c && (c->state & ShtCell::kMultiLine);
}
bool ShtSheet::ShtCellProtectGet(SHORT row, SHORT col) {
  ShtCell* c = FindCell(row, col);
  return c && (c->state & ShtCell::kProtected);
}
eShtCellAlign ShtSheet::ShtCellAlignGet(SHORT row, SHORT col) {
  ShtCell* c = FindCell(row, col);
  return c ? c->align : 0;
}
USHORT ShtSheet::ShtCellFlagsGet(SHORT row, SHORT col) {
  ShtCell* c = FindCell(row, col);
  return c ? c->flags : 0;
}

bool ShtSheet::ShtCellDirtySet(SHORT row, SHORT col, bool on) {
  if (!rows_) return false;
  const int oldRows = rows_->Count(), oldCols = cols_->Count();
  bool grew = false;
  ShtCell* c = MakeCell(row, col, &grew);
  if (!c) return false;
  const bool was = (c->state & ShtCell::kDirty) != 0;
  // The count moves only when the bit does; setting the same state twice would otherwise throw it
  // off.
  if (was != on) {
    c->state = USHORT(on ? c->state | ShtCell::kDirty : c->state & ~ShtCell::kDirty);
    dirtyCount_ += on ? 1 : -1;
  }
  if (grew) {
    Grown(oldRows, oldCols);
    ShtRowScrollRangeUpdate();
    ShtColScrollRangeUpdate();
  }
  return true;
}

bool ShtSheet::ShtCellMultiLineSet(SHORT row, SHORT col, bool on) {
  if (!rows_) return false;
  const int oldRows = rows_->Count(), oldCols = cols_->Count();
  bool grew = false;
  ShtCell* c = MakeCell(row, col, &grew);
  if (!c) return false;
  c->state = USHORT(on ? c->state | ShtCell::kMultiLine : c->state & ~ShtCell::kMultiLine);
  if (grew) {
    Grown(oldRows, oldCols);
    ShtRowScrollRangeUpdate();
    ShtColScrollRangeUpdate();
  }
  return true;
}

bool ShtSheet::ShtCellProtectSet(SHORT row, SHORT col, bool on) {
  if (!rows_) return false;
  const int oldRows = rows_->Count(), oldCols = cols_->Count();
  bool grew = false;
  ShtCell* c = MakeCell(row, col, &grew);
  if (!c) return false;
  // Clearing, filling and pasting skip protected cells; ShtCellSet writes to them regardless.
  c->state = USHORT(on ? c->state | ShtCell::kProtected : c->state & ~ShtCell::kProtected);
  ShtCellInvalidate(row, col, row, col);
  if (grew) {
    Grown(oldRows, oldCols);
    ShtRowScrollRangeUpdate();
    ShtColScrollRangeUpdate();
  }
  return true;
}

bool ShtSheet::ShtCellAlignSet(SHORT row, SHORT col, eShtCellAlign align) {
  if (!rows_) return false;
  const int oldRows = rows_->Count(), oldCols = cols_->Count();
  bool grew = false;
  ShtCell* c = MakeCell(row, col, &grew);
  if (!c) return false;
  c->align = align;
  ShtCellInvalidate(row, col, row, col);
  if (grew) {
    Grown(oldRows, oldCols);
    ShtRowScrollRangeUpdate();
    ShtColScrollRangeUpdate();
  }
  return true;
}

bool ShtSheet::ShtCellFlagsSet(SHORT row, SHORT col, USHORT flags) {
  if (!rows_) return false;
  bool grew = false;
  ShtCell* c = MakeCell(row, col, &grew);
  if (!c) return false;
  c->flags = flags;
  if (grew) {
    ShtRowScrollRangeUpdate();
    ShtColScrollRangeUpdate();
  }
  return true;
}

// Rows and columns.

bool ShtSheet::ShtRowAdd(SHORT row) {
  if (!rows_) return false;
  int at = row;
  if (row == -1) {
    int t, l, b, r;
    // With -1 the new row goes above the selection, or at the end when nothing is selected.
    at = Clamp(sel_, t, l, b, r) ? t : rows_->Count();
  }
  if (at < 0 || at > kLastIndex) return false;
  ShtEditCancel(-1, -1);
  if (!rows_->Insert(at, defaultRowHeight_)) return false;
  dirty_ = true;
  // The rows below have shifted down, so the repaint reaches to the end of the sheet.
  ShtCellInvalidate(at, -1, kMaxIndex, kMaxIndex);
  ShtRowScrollRangeUpdate();
  return true;
}

bool ShtSheet::ShtColAdd(SHORT col) {
  if (!rows_) return false;
  int at = col;
  if (col == -1) {
    int t, l, b, r;
    at = Clamp(sel_, t, l, b, r) ? l : cols_->Count();
  }
  if (at < 0 || at > kLastIndex) return false;
  ShtEditCancel(-1, -1);
  const int count = cols_->Count();
  // The size limit is checked before a row is touched, so a full sheet is refused with its rows
  // unchanged.
  if (at < count) {
    if (count > kLastIndex) return false;
    // Every row that reaches the column gets a new cell there.
    for (ShtCell* r = rows_->First(); r; r = rows_->Next(r)) {
      auto* row = static_cast<ShtCellList*>(r);
      // Rows that end before the column have no cell to push aside and stay short, since a missing
      // cell reads as empty.
      if (at < row->Count() && !row->Insert(at, defaultColWidth_)) return false;
    }
  }
  if (!cols_->Insert(at, defaultColWidth_)) return false;
  dirty_ = true;
  ShtCellInvalidate(-1, at, kMaxIndex, kMaxIndex);
  ShtColScrollRangeUpdate();
  return true;
}

bool ShtSheet::ShtRowDel(SHORT row) {
  if (!rows_) return false;
  int first = row, last = row;
  if (row == -1) {
    int t, l, b, r;
    // Deleting the selection when there is none counts as success with nothing to do.
    if (!Clamp(sel_, t, l, b, r)) return true;
    first = t;
    last = b;
  }
  if (first < 0 || first >= rows_->Count()) return false;
  ShtEditCancel(-1, -1);
  ShtCellInvalidate(first, -1, kMaxIndex, kMaxIndex);
  // From the last row up, because a deletion renumbers what follows: for rows 2 to 4, removing 2
  // first would turn the old 3 into 2 and the loop would miss it.
  for (int i = last; i >= first; --i) rows_->Delete(i);
  ShtRowScrollRangeUpdate();
  dirty_ = true;
  return true;
}

bool ShtSheet::ShtColDel(SHORT col) {
  if (!rows_) return false;
  int first = col, last = col;
  if (col == -1) {
    int t, l, b, r;
    if (!Clamp(sel_, t, l, b, r)) return true;
    first = l;
    last = r;
  }
  if (first < 0 || first >= cols_->Count()) return false;
  ShtEditCancel(-1, -1);
  ShtCellInvalidate(-1, first, kMaxIndex, kMaxIndex);
  for (int i = last; i >= first; --i) {
    // A row too short to have this column is left as it is; its Delete finds nothing and returns
    // false.
    for (ShtCell* r = rows_->First(); r; r = rows_->Next(r))
      static_cast<ShtCellList*>(r)->Delete(i);
    cols_->Delete(i);
  }
  ShtColScrollRangeUpdate();
  dirty_ = true;
  return true;
}

void ShtSheet::ShtRowClear(SHORT row) {
  auto* r = rows_ ? static_cast<ShtCellList*>(rows_->Find(row)) : nullptr;
  if (!r) return;
  ShtEditCancel(row, -1);
  bool goOn = true, changed = false;
  for (ShtCell* c = r->First(); c && goOn; c = r->Next(c)) {
    // Protected cells keep their text and mark and are not reported to the callback.
    if (c->state & ShtCell::kProtected) continue;
    c->TextSet(true, nullptr, 0);
    c->markChar = 0;
    c->markValue = 0;
    MarkDirty(c);
    changed = true;
    // Called after the cell has changed; an override that returns false ends the loop, and the
    // cells cleared so far stay cleared.
    goOn = ShtProgCellChange(row, c->index);
  }
  ShtProgCellChangeDone(goOn);
  if (changed) ShtCellInvalidate(row, -1, row, kMaxIndex);
}

void ShtSheet::ShtColClear(SHORT col) {
  if (!cols_ || !cols_->Find(col)) return;
  ShtEditCancel(-1, col);
  bool goOn = true, changed = false;
  for (ShtCell* r = rows_->First(); r && goOn; r = rows_->Next(r)) {
    // Find, not MakeCell: clearing a column must not create cells in short rows.
    ShtCell* c = static_cast<ShtCellList*>(r)->Find(col);
    if (!c || (c->state & ShtCell::kProtected)) continue;
    c->TextSet(true, nullptr, 0);
    c->markChar = 0;
    c->markValue = 0;
    MarkDirty(c);
    changed = true;
    goOn = ShtProgCellChange(r->index, col);
  }
  ShtProgCellChangeDone(goOn);
  if (changed) ShtCellInvalidate(-1, col, kMaxIndex, col);
}

bool ShtSheet::ShtRowMove(SHORT from, SHORT to) {
  if (!rows_) return false;
  if (from == to) return true;
  ShtEditCancel(-1, -1);
  // The selection is kept as indices, which would refer to other rows after the move.
  ShtCellSelect(eShtSelectNone, 0, 0, false);
  if (!rows_->Move(from, to)) return false;
  dirty_ = true;
  // Rows outside the span keep their places, so only the span is repainted.
  ShtCellInvalidate(std::min(from, to), -1, std::max(from, to), kMaxIndex);
  ShtRowScrollRangeUpdate();
  return true;
}

bool ShtSheet::ShtColMove(SHORT from, SHORT to) {
  if (!rows_) return false;
  if (from == to) return true;
  const int count = cols_->Count();
  // Tested before the rows are changed, because a refusal halfway would leave some rows moved and
  // others not.
  if (from < 0 || to < 0 || from >= count || to >= count) return false;
  ShtEditCancel(-1, -1);
  ShtCellSelect(eShtSelectNone, 0, 0, false);
  // A row that reaches the span but not its far end is made long enough for the move.
  const int reach = std::max<int>(from, to);
  for (ShtCell* r = rows_->First(); r; r = rows_->Next(r)) {
    auto* row = static_cast<ShtCellList*>(r);
    // Moving column 1 to 4, a row of 3 cells is extended to 5 and then moved, while a row of 1
    // cell has nothing in the span and is skipped.
    if (row->Count() > std::min<int>(from, to)) {
      row->Make(reach, defaultColWidth_);
      row->Move(from, to);
    }
  }
  cols_->Move(from, to);
  dirty_ = true;
  ShtCellInvalidate(-1, std::min(from, to), kMaxIndex, std::max(from, to));
  ShtColScrollRangeUpdate();
  return true;
}

bool ShtSheet::ShtRowHeadingGet(SHORT row, char*& text, SHORT& length, void*& userData) {
  text = nullptr;
  length = 0;
  userData = nullptr;
  ShtCell* r = rows_ ? rows_->Find(row) : nullptr;
  // Unlike ShtCellGet, a row that does not exist is reported as a failure.
  if (!r) return false;
  text = r->text;
  length = r->length;
  userData = r->userData;
  return true;
}

bool ShtSheet::ShtColHeadingGet(SHORT col, char*& text, SHORT& length, void*& userData) {
  text = nullptr;
  length = 0;
  userData = nullptr;
  ShtCell* c = cols_ ? cols_->Find(col) : nullptr;
  if (!c) return false;
  text = c->text;
  length = c->length;
  userData = c->userData;
  return true;
}

bool ShtSheet::ShtRowHeadingSet(SHORT row, const char* text, SHORT length, void* userData) {
  if (!rows_) return false;
  const int oldRows = rows_->Count();
  // A heading is the text of the row's own element, so setting one past the end adds the rows up
  // to it.
  ShtCell* r = rows_->Make(row, defaultRowHeight_);
  if (!r) return false;
  bool changed = r->TextSet(true, text, length);
  changed = changed || r->userData != userData;
  r->userData = userData;
  // New rows need the open-ended repaint and a new scroll range; otherwise only the heading, at
  // column -1, is redrawn.
  if (rows_->Count() != oldRows) {
    ShtCellInvalidate(oldRows, -1, kMaxIndex, kMaxIndex);
    ShtRowScrollRangeUpdate();
  } else if (changed) {
    ShtCellInvalidate(row, -1, row, -1);
  }
  dirty_ = true;
  return true;
}

bool ShtSheet::ShtColHeadingSet(SHORT col, const char* text, SHORT length, void* userData) {
  if (!cols_) return false;
  const int oldCols = cols_->Count();
  ShtCell* c = cols_->Make(col, defaultColWidth_);
  if (!c) return false;
  // The heading keeps its own copy, so the caller may free the text after the call.
  bool changed = c->TextSet(true, text, length);
  changed = changed || c->userData != userData;
  c->userData = userData;
  if (cols_->Count() != oldCols) {
    ShtCellInvalidate(-1, oldCols, kMaxIndex, kMaxIndex);
    ShtColScrollRangeUpdate();
  } else if (changed) {
    ShtCellInvalidate(-1, col, -1, col);
  }
  dirty_ = true;
  return true;
}

USHORT ShtSheet::ShtRowFlagsGet(SHORT row) {
  ShtCell* r = rows_ ? rows_->Find(row) : nullptr;
  return r ? r->flags : 0;
}
bool ShtSheet::ShtRowFlagsSet(SHORT row, USHORT flags) {
  // Only looks the row up: flags for a missing row are refused, whereas ShtCellFlagsSet would
  // create the cell.
  ShtCell* r = rows_ ? rows_->Find(row) : nullptr;
  if (!r) return false;
  r->flags = flags;
  return true;
}
USHORT ShtSheet::ShtColFlagsGet(SHORT col) {
  ShtCell* c = cols_ ? cols_->Find(col) : nullptr;
  return c ? c->flags : 0;
}
bool ShtSheet::ShtColFlagsSet(SHORT col, USHORT flags) {
  ShtCell* c = cols_ ? cols_->Find(col) : nullptr;
  if (!c) return false;
  c->flags = flags;
  return true;
}

// The sheet as a whole.

bool ShtSheet::ShtSheetVirtGet() {
  return virtual_;
}

void ShtSheet::ShtSheetVirtSet(bool on) {
  // Without this, switching off twice would trim a sheet that is already ordinary.
  if (virtual_ == on) return;
  virtual_ = on;
  if (on) {
    ShtVirtualGrow();
    return;
  }
  // Scrolled to the origin first, so that the view does not stand on rows or columns about to be
  // removed.
  ShtRowScrollTo(0);
  ShtColScrollTo(0);
  SHORT usedRows = 0, usedCols = 0;
  // Leaving virtual mode trims the sheet to the part that holds cell text; blank rows and columns
  // beyond it go, along with their headings.
  ShtSheetSizeUsedGet(&usedRows, &usedCols);
  ShtEditCancel(-1, -1);
  while (rows_->Count() > usedRows) rows_->Delete(rows_->Count() - 1);
  while (cols_->Count() > usedCols) {
    const int last = cols_->Count() - 1;
    // The column is removed from the rows as well, so that no row has more cells than there are
    // columns.
    for (ShtCell* r = rows_->First(); r; r = rows_->Next(r))
      static_cast<ShtCellList*>(r)->Delete(last);
    cols_->Delete(last);
  }
  ShtCellInvalidate(-1, -1, kMaxIndex, kMaxIndex);
  ShtRowScrollRangeUpdate();
  ShtColScrollRangeUpdate();
}

bool ShtSheet::ShtSheetGridLinesGet() {
  return gridLines_;
}
void ShtSheet::ShtSheetGridLinesSet(bool on) {
  gridLines_ = on;
  WinRectInvalidate(nullptr);
}
bool ShtSheet::ShtSheetAxisSwapGet() {
  return axisSwap_;
}
void ShtSheet::ShtSheetAxisSwapSet(bool on) {
  axisSwap_ = on;
  WinRectInvalidate(nullptr);
}

void ShtSheet::ShtSheetFontGet(WinFont* font) {
  if (font) *font = cellFont_;
}

void ShtSheet::ShtSheetFontSet(WinFont* font) {
  if (!font) return;
  cellFont_ = *font;
  // The metrics and text width below are measured with the window's current font, so it has to be
  // set first.
  WinFontSet(&cellFont_);
  WinRectInvalidate(nullptr);
  LONG height = 0, leading = 0, ascent = 0, descent = 0;
  WinFontMetrics(&height, &leading, &ascent, &descent);
  // The default column is as wide as ten digits. Columns and rows that exist already keep their
  // sizes.
  const LONG width = WinTextWidth("1234567890", 10);
  // A font that measures nothing must not leave sizes that later divisions use at 0.
  defaultRowHeight_ = SHORT(std::clamp<LONG>(height, 1, kMaxIndex));
  defaultColWidth_ = SHORT(std::clamp<LONG>(width, 1, kMaxIndex));
}

void ShtSheet::ShtSheetUserMoveOkayGet(bool* rows, bool* cols) {
  if (rows) *rows = moveRows_;
  if (cols) *cols = moveCols_;
}
void ShtSheet::ShtSheetUserMoveOkaySet(bool rows, bool cols) {
  moveRows_ = rows;
  moveCols_ = cols;
}
void ShtSheet::ShtSheetUserSizeOkayGet(bool* rows, bool* cols) {
  if (rows) *rows = sizeRows_;
  if (cols) *cols = sizeCols_;
}
void ShtSheet::ShtSheetUserSizeOkaySet(bool rows, bool cols) {
  sizeRows_ = rows;
  sizeCols_ = cols;
}

void ShtSheet::ShtSheetSizeGet(SHORT* rows, SHORT* cols) {
  if (rows) *rows = SHORT(rows_ ? rows_->Count() : 0);
  if (cols) *cols = SHORT(cols_ ? cols_->Count() : 0);
}

// Only cell text counts as use, not marks or headings. Text at row 0, column 4 and at row 2,
// column 0 gives 3 rows and 5 columns.
void ShtSheet::ShtSheetSizeUsedGet(SHORT* rows, SHORT* cols) {
  int usedRows = 0, usedCols = 0;
  if (rows_) {
    for (ShtCell* r = rows_->First(); r; r = rows_->Next(r)) {
      auto* row = static_cast<ShtCellList*>(r);
      int lastFilled = -1;
      for (ShtCell* c = row->First(); c; c = row->Next(c))
        if (c->length > 0) lastFilled = c->index;
      if (lastFilled >= 0) {
        // Rows come in rising order, so the last one with text decides; columns need the maximum,
        // because a later row may be shorter.
        usedRows = r->index + 1;
        usedCols = std::max(usedCols, lastFilled + 1);
      }
    }
  }
  if (rows) *rows = SHORT(usedRows);
  if (cols) *cols = SHORT(usedCols);
}

void ShtSheet::ShtSheetDelete() {
  if (!rows_) return;
  ShtEditCancel(-1, -1);
  rows_->Clear();
  cols_->Clear();
  // The count, the selection and the drag all refer to cells that are now gone.
  dirtyCount_ = 0;
  sel_ = Sel{};
  anchorRow_ = anchorCol_ = 0;
  drag_ = Drag{};
  ShtRowScrollRangeUpdate();
  ShtColScrollRangeUpdate();
  if (virtual_) ShtVirtualGrow();
  WinRectInvalidate(nullptr);
}

// Turns a stored selection, whose bottom and right are one past the end, into inclusive indices
// inside the sheet. A selection from 1 to 4 gives rows 1 to 3, and an open end of 32767 in a sheet
// of 10 rows gives 9. False means nothing is selected or the sheet is empty; the outputs may then
// be unset and must not be used.
bool ShtSheet::Clamp(const Sel& s, int& top, int& left, int& bottom, int& right) {
  if (s.type == eShtSelectNone || !rows_) return false;
  const int nRows = rows_->Count(), nCols = cols_->Count();
  if (nRows == 0 || nCols == 0) return false;
  top = std::clamp(s.top, 0, nRows - 1);
  bottom = std::clamp(s.bottom - 1, 0, nRows - 1);
  left = std::clamp(s.left, 0, nCols - 1);
  right = std::clamp(s.right - 1, 0, nCols - 1);
  return top <= bottom && left <= right;
}

void ShtSheet::ShtSheetClear(bool selectionOnly, bool headings) {
  if (!rows_) return;
  // The whole sheet unless a selection is asked for. An empty sheet gives -1 as the last index,
  // and the loops do not run.
  int t = 0, l = 0, b = rows_->Count() - 1, r = cols_->Count() - 1;
  if (selectionOnly && !Clamp(sel_, t, l, b, r)) return;
  ShtEditCancel(-1, -1);
  WinCursorSet(kWinCursorWait);
  // Serves headings as well as cells, since both are ShtCell objects.
  auto wipe = [&](ShtCell* c) {
    c->TextSet(true, nullptr, 0);
    c->markChar = 0;
    c->markValue = 0;
    MarkDirty(c);
  };
  if (headings) {
    // Headings are wiped without a protection test and without the callback.
    for (int i = t; i <= b; ++i)
      if (ShtCell* h = rows_->Find(i)) wipe(h);
    for (int i = l; i <= r; ++i)
      if (ShtCell* h = cols_->Find(i)) wipe(h);
  }
  bool goOn = true;
  for (int row = t; row <= b && goOn; ++row) {
    auto* list = static_cast<ShtCellList*>(rows_->Find(row));
    if (!list) continue;
    for (int col = l; col <= r && goOn; ++col) {
      ShtCell* c = list->Find(col);
      // Missing cells are passed over and not created; they are empty already.
      if (!c || (c->state & ShtCell::kProtected)) continue;
      wipe(c);
      goOn = ShtProgCellChange(SHORT(row), SHORT(col));
    }
  }
  ShtProgCellChangeDone(goOn);
  ShtCellInvalidate(t, l, b, r);
  if (headings) {
    ShtCellInvalidate(t, -1, b, -1);
    ShtCellInvalidate(-1, l, -1, r);
  }
  WinCursorSet(kWinCursorArrow);
}

void ShtSheet::ShtSheetFillDown(bool headings) {
  int t, l, b, r;
  if (!Clamp(sel_, t, l, b, r)) return;
  // In a virtual sheet a selection of another type than cells is refused with a beep before
  // anything changes.
  if (virtual_ && sel_.type != eShtSelectCells) {
    Beep();
    return;
  }
  ShtEditCancel(-1, -1);
  bool goOn = true;
  for (int col = l; col <= r && goOn; ++col) {
    ShtCell* top = FindCell(t, col);
    // The source text is copied first: it may be the caller's, and the targets change.
    std::string source = top && top->text ? std::string(top->text, std::size_t(top->length)) : "";
    for (int row = t + 1; row <= b && goOn; ++row) {
      // Fills holes in short rows. The sheet itself cannot grow, because Clamp kept both indices
      // inside it, so the growth flag is not asked for.
      ShtCell* c = MakeCell(row, col, nullptr);
      if (!c || (c->state & ShtCell::kProtected)) continue;
      // A missing or empty source cell gives an empty string, which empties the targets.
      c->TextSet(true, source.data(), SHORT(source.size()));
      MarkDirty(c);
      goOn = ShtProgCellChange(SHORT(row), SHORT(col));
    }
  }
  ShtProgCellChangeDone(goOn);
  ShtCellInvalidate(t, l, b, r);
  // Headings are filled only if the callback let the cells run to the end.
  if (goOn && headings) {
    ShtCell* top = rows_->Find(t);
    std::string source = top && top->text ? std::string(top->text, std::size_t(top->length)) : "";
    for (int row = t + 1; row <= b; ++row) {
      ShtCell* h = rows_->Find(row);
      if (!h) continue;
      h->TextSet(true, source.data(), SHORT(source.size()));
      MarkDirty(h);
    }
    ShtCellInvalidate(t, -1, b, -1);
  }
}

void ShtSheet::ShtSheetFillRight(bool headings) {
  int t, l, b, r;
  if (!Clamp(sel_, t, l, b, r)) return;
  if (virtual_ && sel_.type != eShtSelectCells) {
    Beep();
    return;
  }
  ShtEditCancel(-1, -1);
  bool goOn = true;
  for (int row = t; row <= b && goOn; ++row) {
    // As in ShtSheetFillDown but across: the leftmost selected cell of each row is the source for
    // the cells to its right.
    ShtCell* left = FindCell(row, l);
    std::string source =
        left && left->text ? std::string(left->text, std::size_t(left->length)) : "";
    for (int col = l + 1; col <= r && goOn; ++col) {
      ShtCell* c = MakeCell(row, col, nullptr);
      if (!c || (c->state & ShtCell::kProtected)) continue;
      c->TextSet(true, source.data(), SHORT(source.size()));
      MarkDirty(c);
      goOn = ShtProgCellChange(SHORT(row), SHORT(col));
    }
  }
  ShtProgCellChangeDone(goOn);
  ShtCellInvalidate(t, l, b, r);
  if (goOn && headings) {
    // Here the headings come from the column list, as the fill runs across.
    ShtCell* left = cols_->Find(l);
    std::string source =
        left && left->text ? std::string(left->text, std::size_t(left->length)) : "";
    for (int col = l + 1; col <= r; ++col) {
      ShtCell* h = cols_->Find(col);
      if (!h) continue;
      h->TextSet(true, source.data(), SHORT(source.size()));
      MarkDirty(h);
    }
    ShtCellInvalidate(-1, l, -1, r);
  }
}

// Returns -1, 0 or 1. Empty text sorts after everything else, so blank headings and cells end up
// at the bottom.
int ShtSheet::ShtTextCompare(const char* a, int an, const char* b, int bn) {
  if (an <= 0 || !a) return (bn <= 0 || !b) ? 0 : 1;
  if (bn <= 0 || !b) return -1;
  int i = 0, j = 0;
  while (i < an && j < bn) {
    if (IsDigit(a[i]) && IsDigit(b[j])) {
      // Digit runs compare by magnitude, whatever their length.
      while (i < an && a[i] == '0' && i + 1 < an && IsDigit(a[i + 1])) ++i;
      while (j < bn && b[j] == '0' && j + 1 < bn && IsDigit(b[j + 1])) ++j;
      int ie = i, je = j;
      while (ie < an && IsDigit(a[ie])) ++ie;
      while (je < bn && IsDigit(b[je])) ++je;
      // With leading zeros skipped, the longer run is the larger number, so "item9" comes before
      // "item10" and "007" equals "7". The digits are not converted, so long runs cannot overflow.
      if (ie - i != je - j) return ie - i < je - j ? -1 : 1;
      // Leaves both indices just past the digit runs, where the outer loop goes on.
      for (; i < ie; ++i, ++j)
        if (a[i] != b[j]) return a[i] < b[j] ? -1 : 1;
      continue;
    }
    // Compared as signed, so bytes from 0x80 up sort before ASCII characters.
    const auto ca = static_cast<signed char>(a[i]), cb = static_cast<signed char>(b[j]);
    if (ca != cb) return ca < cb ? -1 : 1;
    ++i;
    ++j;
  }
  // When one text is the beginning of the other, the shorter comes first.
  if (i >= an) return j >= bn ? 0 : -1;
  return 1;
}

void ShtSheet::ShtSheetSort(eShtSort mode) {
  if (!rows_) return;
  ShtEditCancel(-1, -1);
  // Selected indices would refer to different rows once the order changes.
  ShtCellSelect(eShtSelectNone, 0, 0, false);
  WinCursorSet(kWinCursorWait);
  const int n = rows_->Count();
  // Allocated before the rows are unlinked, so that a failure here leaves the sheet intact.
  std::vector<ShtCell*> all(std::size_t(n), nullptr);
  rows_->TakeAll(all.data());
  // Rows that compare equal come out in the reverse of their earlier order.
  std::reverse(all.begin(), all.end());
  auto less = [mode](ShtCell* x, ShtCell* y) {
    if (mode == eShtSortHeading) return ShtTextCompare(x->text, x->length, y->text, y->length) < 0;
    auto* rx = static_cast<ShtCellList*>(x);
    auto* ry = static_cast<ShtCellList*>(y);
    for (ShtCell *a = rx->First(), *b = ry->First(); a && b; a = rx->Next(a), b = ry->Next(b)) {
      const int c = ShtTextCompare(a->text, a->length, b->text, b->length);
      if (c != 0) return c < 0;
    }
    return false;
  };
  std::stable_sort(all.begin(), all.end(), less);
  rows_->PutAll(all.data(), n);
  WinCursorSet(kWinCursorArrow);
  WinRectInvalidate(nullptr);
  // TakeAll cleared the anchor; it goes back to the new first row, or stays null in an empty
  // sheet.
  if (n > 0) rows_->anchor = rows_->First();
  ShtCellShow(0, 0, eShtCellShowFirst, eShtCellShowFirst);
  ShtRowScrollRangeUpdate();
  dirty_ = true;
}

bool ShtSheet::ShtSheetDirtyGet() {
  // The flag records changes to the sheet's structure and headings, the count single cells.
  return dirty_ || dirtyCount_ > 0;
}
void ShtSheet::ShtSheetDirtySet(bool dirty) {
  dirty_ = dirty;
}
bool ShtSheet::ShtSheetProtectGet() {
  return protect_;
}
void ShtSheet::ShtSheetProtectSet(bool on) {
  protect_ = on;
}

void ShtSheet::ShtSheetUpdateNow() {
  ShtEditCancel(-1, -1);
  WinUpdateDoNow();
}

// Selection.

eShtSelect ShtSheet::ShtSheetSelectGet(SHORT* top, SHORT* left, SHORT* bottom, SHORT* right) {
  int t = 0, l = 0, b = 0, r = 0;
  // Without a usable selection the four indices are 0, while the type is still returned as stored;
  // the indices are inclusive.
  if (!Clamp(sel_, t, l, b, r)) t = l = b = r = 0;
  if (top) *top = SHORT(t);
  if (left) *left = SHORT(l);
  if (bottom) *bottom = SHORT(b);
  if (right) *right = SHORT(r);
  return sel_.type;
}

void ShtSheet::ShtSheetSelectSet(eShtSelect type, SHORT top, SHORT left, SHORT bottom,
                                 SHORT right) {
  if (!rows_) return;
  // At least 1, so that the upper bound of the clamps below is not under the lower one, which
  // std::clamp does not allow.
  const int nRows = std::max(rows_->Count(), 1), nCols = std::max(cols_->Count(), 1);
  const int t = std::clamp<int>(top, 0, nRows - 1), b = std::clamp<int>(bottom, 0, nRows - 1);
  const int l = std::clamp<int>(left, 0, nCols - 1), r = std::clamp<int>(right, 0, nCols - 1);
  ShtEditCancel(-1, -1);
  ShtCellSelect(type, t, l, false);
  ShtCellSelect(type, b, r, true);
}

// Steps through the selection row by row, starting from the place passed in. For rows 1 to 2 and
// columns 3 to 4, starting at row 1, column 2 gives (1, 3), (1, 4), (2, 3), (2, 4) and then false.
// A start above or left of the selection is brought into it.
bool ShtSheet::ShtSheetSelectNext(SHORT* row, SHORT* col) {
  int t, l, b, r;
  if (!row || !col || !Clamp(sel_, t, l, b, r)) return false;
  int y = *row, x = *col + 1;
  if (x < l) x = l;
  if (x > r) {
    x = l;
    ++y;
  }
  if (y < t) y = t;
  *row = SHORT(std::min(y, kMaxIndex));
  *col = SHORT(x);
  return y <= b;
}

// Text exchange.

bool ShtSheet::ShtSheetToBuffer(char*& buffer, USHORT& length, bool selectionOnly) {
  // A true result with a null buffer means there was nothing to write. False means the text is
  // over the limit, memory ran out or the sheet has no lists. A buffer that is returned has to be
  // freed with SysMemFree.
  buffer = nullptr;
  length = 0;
  if (!rows_) return false;
  int t = 0, l = 0, b = rows_->Count() - 1, r = cols_->Count() - 1;
  if (selectionOnly && !Clamp(sel_, t, l, b, r)) return true;
  ShtEditCancel(-1, -1);
  // Measured in a wide type: a 16-bit sum would wrap and pass the limit.
  std::size_t total = 0;
  for (int row = t; row <= b; ++row) {
    auto* list = static_cast<ShtCellList*>(rows_->Find(row));
    for (int col = l; col <= r; ++col) {
      ShtCell* c = list ? list->Find(col) : nullptr;
      // This pass must count exactly what the second one writes. Cells a, b and c, d give 4
      // characters, 2 tabs and 2 carriage returns, 8 bytes.
      if (c && c->text) total += std::size_t(c->length);
      total += 1;  // the tab, or the carriage return after the row
    }
    // Without columns a row still writes its carriage return.
    if (r < l) total += 1;
    if (total > kBufferLimit) return false;
  }
  if (total == 0) return true;
  auto* out = static_cast<char*>(SysMemAlloc(unsigned(total)));
  if (!out) return false;
  std::size_t at = 0;
  for (int row = t; row <= b; ++row) {
    auto* list = static_cast<ShtCellList*>(rows_->Find(row));
    for (int col = l; col <= r; ++col) {
      // A missing cell becomes an empty field, so the columns of a short row stay aligned.
      ShtCell* c = list ? list->Find(col) : nullptr;
      if (c && c->text && c->length > 0) {
        std::memcpy(out + at, c->text, std::size_t(c->length));
        at += std::size_t(c->length);
      }
      if (col < r) out[at++] = '\t';
    }
    out[at++] = '\r';
  }
  buffer = out;
  // Fits in 16 bits, as the total was held to kBufferLimit.
  length = USHORT(at);
  return true;
}

bool ShtSheet::ShtSheetFromBuffer(const char* data, USHORT length, bool atSelection, bool grow) {
  if (!rows_) return false;
  if (!data || length == 0) return true;
  // A virtual sheet may grow whatever the caller passes.
  const bool mayMake = virtual_ || grow;
  if (rows_->Count() == 0 && !mayMake) return true;
  int startRow = 0, startCol = 0;
  if (atSelection) {
    int b, r;
    // The top left of the selection is the starting cell; the text may run past the selection's
    // other edges.
    if (!Clamp(sel_, startRow, startCol, b, r)) return false;
  }
  // A field longer than a cell's 16-bit length cannot be stored: the text is refused whole.
  for (std::size_t i = 0, start = 0; i <= length; ++i) {
    if (i == length || data[i] == '\t' || data[i] == '\r' || data[i] == '\n') {
      if (i - start > std::size_t(kMaxIndex)) return false;
      start = i + 1;
    }
  }
  ShtEditCancel(-1, -1);
  const int oldRows = rows_->Count(), oldCols = cols_->Count();
  int row = startRow, col = startCol, maxRow = startRow, maxCol = startCol;
  bool goOn = true;
  std::size_t start = 0;
  // Runs one step past the last byte, so that the end of the data closes the final field like a
  // separator.
  for (std::size_t i = 0; i <= length && goOn; ++i) {
    const bool end = i == length;
    const char ch = end ? 0 : data[i];
    if (!end && ch != '\t' && ch != '\r' && ch != '\n') continue;
    // Text ending in a carriage return does not touch the row after it, which matches what
    // ShtSheetToBuffer writes.
    if (end && start == i) break;  // nothing after the last separator
    const bool exists = FindCell(row, col) != nullptr;
    // Without leave to grow, holes in short rows inside the sheet may still be filled; fields
    // beyond its edges are dropped.
    const bool canMake = row <= kLastIndex && col <= kLastIndex &&
                         (mayMake || (row < rows_->Count() && col < cols_->Count()));
    ShtCell* c = exists ? FindCell(row, col) : canMake ? MakeCell(row, col, nullptr) : nullptr;
    if (c && !(c->state & ShtCell::kProtected)) {
      MarkDirty(c);
      c->markChar = 0;
      c->markValue = 0;
      c->TextSet(true, data + start, SHORT(i - start));
      // Only cells that were written widen the area to repaint.
      maxRow = std::max(maxRow, row);
      maxCol = std::max(maxCol, col);
      goOn = ShtProgCellChange(SHORT(row), SHORT(col));
    }
    start = i + 1;
    if (ch == '\t') {
      // Stops one above the last valid index, where no cell can be made, so surplus fields fall
      // away without the counter overflowing.
      col = std::min(col + 1, kMaxIndex);
    } else if (ch == '\r' || ch == '\n') {
      row = std::min(row + 1, kMaxIndex);
      col = startCol;
    }
  }
  ShtProgCellChangeDone(goOn);
  ShtCellInvalidate(startRow, startCol, maxRow, maxCol);
  if (rows_->Count() != oldRows || cols_->Count() != oldCols) {
    Grown(oldRows, oldCols);
    ShtRowScrollRangeUpdate();
    ShtColScrollRangeUpdate();
  }
  // True even if the callback stopped the loop; the cells written before that keep their new text.
  return true;
}

namespace {

// The text as the clipboard's text, in place of what it held; false when it cannot be opened.
bool ClipTextPut(const char* text, USHORT length) {
  ClpClear();
  if (!ClpOpen(true)) return false;
  const bool put = ClpTextPut(text, length);
  // Closed whether or not the text was accepted.
  ClpClose();
  return put;
}

}  // namespace

void ShtSheet::ShtSheetCopy() {
  char* text = nullptr;
  USHORT length = 0;
  const bool made = ShtSheetToBuffer(text, length, true);
  // With no selection the call above succeeds but gives no text, which ends in a beep like a
  // failure.
  const bool put = made && text && length > 0 && ClipTextPut(text, length);
  SysMemFree(text);
  if (!put) Beep();
}

void ShtSheet::ShtSheetCut() {
  char* text = nullptr;
  USHORT length = 0;
  const bool made = ShtSheetToBuffer(text, length, true);
  // The cells are cleared only after the clipboard has taken the text, so a failed cut loses
  // nothing. Protected cells are copied but stay in the sheet.
  const bool put = made && text && length > 0 && ClipTextPut(text, length);
  SysMemFree(text);
  if (!put) {
    Beep();
    return;
  }
  ShtSheetClear(true, false);
}

void ShtSheet::ShtSheetPaste() {
  bool pasted = false;
  // Availability is asked first, so the clipboard is opened only when it has text, and the close
  // below is paired with a successful open.
  if (ClpTextAvailable() && ClpOpen(false)) {
    unsigned length = 0;
    char* text = ClpTextGet(&length);
    // More than a buffer can say is refused, not cut short.
    if (text && length > 0 && length <= 0xFFFF)
      pasted = ShtSheetFromBuffer(text, USHORT(length), true, virtual_);
    SysMemFree(text);
    ClpClose();
  }
  if (!pasted) Beep();
}

// Callbacks: the defaults go on and do nothing.

void ShtSheet::ShtUserSelect() {}
bool ShtSheet::ShtUserCellChange(SHORT, SHORT) {
  return true;
}
void ShtSheet::ShtUserRightMouseDown(SHORT, SHORT) {}
void ShtSheet::ShtUserRightMouseUp(SHORT, SHORT) {}
void ShtSheet::ShtUserRowMove(SHORT, SHORT) {}
void ShtSheet::ShtUserRowMoveDone() {}
void ShtSheet::ShtUserColMove(SHORT, SHORT) {}
void ShtSheet::ShtUserColMoveDone() {}
// An override that returns false stops the clear, fill or paste that called it.
bool ShtSheet::ShtProgCellChange(SHORT, SHORT) {
  return true;
}
// Called once after such a run, including one that touched no cells; the argument is false when
// the run was stopped.
void ShtSheet::ShtProgCellChangeDone(bool) {}
