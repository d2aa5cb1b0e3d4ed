/*
 * Shows a grid of symbol cells, some of which open a nested palette below them, and reports the
 * chosen value. Build creates the nested palettes from the definition before the palette's own
 * window, and they stay hidden until OpenSub places them. While the button is down, pressed_
 * overrides current_ in drawing; OpenSub passes the mouse to the nested palette and Close passes
 * it back. A choice sets current_ in the palette that holds the cell, may copy its symbol to the
 * opening cell, and travels up the parents through PalChange.
 */
#include "system/ui/palette.h"

#include <cstdarg>
#include <cstring>
#include <new>

#include "system/core/str_bounded.h"
#include "system/ui/wintypes.h"

namespace {

LONG gInstances = 0;  // numbers the palettes, for tracing

constexpr LONG kStatusInset = 125;  // status texts keep this far from the window's sides

// A definition list ends at a negative selectedSymbol or when both symbols are 0. An entry with
// symbol 0 and selectedSymbol 7 is still a cell.
bool Ends(const PalItemDef& d) {
  return d.selectedSymbol < 0 || (d.symbol == 0 && d.selectedSymbol == 0);
}

// The bottom and right edges are outside, so neighbouring rectangles never both contain a point.
bool Inside(const LRCT& r, LPNT p) {
  return p.v >= r.top && p.v < r.bottom && p.h >= r.left && p.h < r.right;
}

}  // namespace

// The outcome comes back in result, which the caller must check before using the palette. Build
// runs inside the constructor, so virtual calls in it don't reach overrides of a derived class.
PalPalette::PalPalette(TskKovaModule* module, ePalWinType type, WinWindow* parent, PalDef* def,
                       LPNT position, void* data, bool show, eWinWindow& result)
    : WinWindow(module, type == ePalWinType0 ? parent : nullptr, eWinLayer1, eWinStyleHint1,
                eWinNavigateOff, nullptr),
      instance_(++gInstances),
      data_(data) {
  result = Build(type, parent, def, position, show, 0);
}

PalPalette::PalPalette(TskKovaModule* module, PalPalette* parentPalette, PalDef* def, void* data,
                       int depth, eWinWindow& result)
    : WinWindow(module, nullptr, eWinLayer1, eWinStyleHint1, eWinNavigateOff, nullptr),
      instance_(++gInstances),
      data_(data),
      parentPalette_(parentPalette) {
  result = Build(ePalWinType2, nullptr, def, LPNT{0, 0}, false, depth);
}

PalPalette::~PalPalette() = default;

eWinWindow PalPalette::Build(ePalWinType type, WinWindow* parent, PalDef* def, LPNT position,
                             bool show, int depth) {
  // A grid without cells cannot be hit or drawn; a definition nested without end is refused.
  if (!def || def->cellWidth <= 0 || def->cellHeight <= 0 || def->columns <= 0 || def->rows <= 0 ||
      depth >= kPalMaxDepth)
    return kPalFailed;
  id_ = def->id;
  hasStatusLine_ = def->hasStatusLine != 0;
  passSymbolUp_ = def->passSymbolUp != 0;
  columns_ = def->columns;
  rows_ = def->rows;
  current_ = def->initialValue;
  needsParent_ = type == ePalWinType0;
  try {
    for (const PalItemDef* d = def->items; d && !Ends(*d); ++d) {
      Item item{d->symbol, d->selectedSymbol, d->value, nullptr};
      if (d->subPalette) {
        eWinWindow childResult = eWinWindowSuccess;
        item.sub.reset(
            new PalPalette(WinModule(), this, d->subPalette, data_, depth + 1, childResult));
        // Returning early releases the children built so far, since each one is held by its item.
        if (childResult != eWinWindowSuccess) return kPalFailed;
      }
      items_.push_back(std::move(item));
    }
  } catch (const std::bad_alloc&) {
    return kPalFailed;
  }
  if (needsParent_ && !parent) return kPalFailed;
  const eWinWindow created = WinCreateRes(type == ePalWinType1 ? 1 : 2);
  if (created != eWinWindowSuccess) return created;

  LPNT cell{0, 0};
  WinPixelAdjustPnt(false, &cell, def->cellWidth, def->cellHeight);
  cellWidth_ = cell.h;
  cellHeight_ = cell.v;
  // Three rows of 200 and a status line of 180 give a height of 780.
  LONG height = cellHeight_ * rows_;
  if (hasStatusLine_) {
    LONG line = 0;
    WinFontMetrics(&line, nullptr, nullptr, nullptr);
    height += line;
  }
  rect_ = LRCT{position.v, position.h, position.v + height, position.h + cellWidth_ * columns_};
  WinMove(&rect_);
  if (show) PalShow();
  return eWinWindowSuccess;
}

// ---- Showing ----

void PalPalette::PalShow() {
  shown_ = true;
  WinShow();
}

void PalPalette::PalHide() {
  shown_ = false;
  WinHide();
}

void PalPalette::PalHideDone() {}

// Closing only hides the palette, so it can be shown again.
void PalPalette::WinClose() {
  PalHide();
  PalHideDone();
}

// ---- Cells ----

LRCT PalPalette::CellRect(int index) const {
  // Cells run row by row: with 4 columns, index 5 is row 1, column 1.
  const LONG row = index / columns_, column = index % columns_;
  return LRCT{row * cellHeight_, column * cellWidth_, (row + 1) * cellHeight_,
              (column + 1) * cellWidth_};
}

bool PalPalette::PalHitTest(LPNT p, Hit* hit) {
  // Negative points are refused first, because integer division rounds towards zero and -5 / 200
  // would count as column 0.
  if (cellWidth_ <= 0 || cellHeight_ <= 0 || p.h < 0 || p.v < 0) return false;
  const LONG column = p.h / cellWidth_, row = p.v / cellHeight_;
  if (column >= columns_ || row >= rows_) return false;
  const LONG index = row * columns_ + column;
  // The grid may have more cells than items; the empty ones at the end are not hit.
  if (index >= LONG(items_.size())) return false;
  if (hit) {
    const Item& item = items_[std::size_t(index)];
    hit->index = int(index);
    hit->value = item.value;
    hit->subPalette = item.sub.get();
    hit->cellLocal = CellRect(int(index));
    // On the screen: the window's place plus the cell's.
    const LONG dv = rect_.top, dh = rect_.left;
    hit->cell = LRCT{hit->cellLocal.top + dv, hit->cellLocal.left + dh, hit->cellLocal.bottom + dv,
                     hit->cellLocal.right + dh};
    hit->below = LPNT{hit->cellLocal.bottom + dv, hit->cellLocal.left + dh};
  }
  return true;
}

SHORT PalPalette::PalItemSymbolGet(int index, bool selected) const {
  if (index < 0 || index >= int(items_.size())) return 0;
  return selected ? items_[std::size_t(index)].selectedSymbol : items_[std::size_t(index)].symbol;
}

PalPalette* PalPalette::PalSubPaletteGet(int index) const {
  if (index < 0 || index >= int(items_.size())) return nullptr;
  return items_[std::size_t(index)].sub.get();
}

void PalPalette::RedrawCell(int index) {
  if (index < 0 || index >= int(items_.size())) return;
  LRCT r = CellRect(index);
  WinRectInvalidate(&r);
}

void PalPalette::RedrawValue(SHORT value) {
  // Value 0 stands for no pressed or current cell, so there is nothing to repaint.
  if (value == 0) return;
  for (std::size_t i = 0; i < items_.size(); ++i)
    if (items_[i].value == value) RedrawCell(int(i));
}

void PalPalette::WinUpdate(LRCT* rect) {
  if (rect) WinRectClear(rect, kWinColorBackground);
  LRCT clip;
  WinClipGet(&clip);
  const SHORT shownValue = pressed_ ? pressed_ : current_;
  const std::size_t cells = std::size_t(columns_ * rows_);
  for (std::size_t i = 0; i < items_.size() && i < cells; ++i) {
    LRCT cell = CellRect(int(i));
    WinClipSet(&cell);
    const Item& item = items_[i];
    WinDrawIcon(&cell, item.value == shownValue ? item.selectedSymbol : item.symbol);
  }
  // The clip is put back before the status line, which lies outside the last cell's clip.
  WinClipSet(&clip);
  if (!hasStatusLine_) return;
  LONG ascent = 0;
  WinFontMetrics(nullptr, nullptr, &ascent, nullptr);
  const LONG baseline = rows_ * cellHeight_ + ascent;
  if (const char* left = statusLeft_.get())
    WinDrawText(LPNT{baseline, kStatusInset}, left, SHORT(std::strlen(left)));
  if (const char* right = statusRight_.get()) {
    const SHORT n = SHORT(std::strlen(right));
    const LONG width = columns_ * cellWidth_;
    // Aligned to the right: in a width of 2000, a text 500 wide starts at 2000 - 125 - 500 = 1375.
    WinDrawText(LPNT{baseline, width - kStatusInset - WinTextWidth(right, n)}, right, n);
  }
}

// ---- Values ----

const PalPalette::Item* PalPalette::SetValue(SHORT value) {
  for (std::size_t i = 0; i < items_.size(); ++i) {
    Item& item = items_[i];
    if (!item.sub) {
      if (item.value != value) continue;
      const SHORT old = current_;
      current_ = value;
      RedrawValue(old);
      RedrawCell(int(i));
      PalChange(data_, id_, value);
      return &item;
    }
    if (const Item* found = item.sub->SetValue(value)) {
      if (item.sub->passSymbolUp_) {
        item.symbol = found->symbol;
        item.selectedSymbol = found->selectedSymbol;
        RedrawCell(int(i));
      }
      return found;
    }
  }
  return nullptr;
}

void PalPalette::PalValueSet(SHORT value) {
  SetValue(value);
}

// Returns the current value of the palette that contains the given value, not the value itself. If
// a nested palette holds 11, 12 and 13 with 12 current, asking for 11 gives 12. A 0 from a nested
// palette lets the search go on.
SHORT PalPalette::PalValueGet(SHORT value) {
  for (const Item& item : items_) {
    if (!item.sub) {
      if (item.value == value) return current_;
      continue;
    }
    if (const SHORT v = item.sub->PalValueGet(value)) return v;
  }
  return 0;
}

void PalPalette::PalChange(void* data, SHORT paletteId, SHORT value) {
  // The id stays that of the palette where the choice was made, so the top palette can tell which
  // one changed.
  if (parentPalette_) parentPalette_->PalChange(data, paletteId, value);
}

// ---- Status line ----

void PalPalette::StatusSet(std::unique_ptr<char[]>& text, const char* format, va_list args) {
  if (!format) {
    text.reset();
  } else {
    // The new text is formatted into its own buffer before the old one is freed, so the arguments
    // may point into the old text.
    auto buffer = std::make_unique<char[]>(kPalStatusLength + 1);
    StrFormatBounded(buffer.get(), kPalStatusLength + 1, nullptr, format, args);
    text = std::move(buffer);
  }
  if (!hasStatusLine_) return;
  LRCT area{rows_ * cellHeight_, 0, rect_.bottom - rect_.top, columns_ * cellWidth_};
  WinRectInvalidate(&area);
}

void PalPalette::PalStatusLeftSet(const char* format, ...) {
  va_list args;
  va_start(args, format);
  StatusSet(statusLeft_, format, args);
  va_end(args);
}

void PalPalette::PalStatusRightSet(const char* format, ...) {
  va_list args;
  va_start(args, format);
  StatusSet(statusRight_, format, args);
  va_end(args);
}

// ---- Mouse ----

void PalPalette::TrackStart() {
  tracking_ = true;
  WinMouseMoveOn();
  WinMouseTrapOn();
}

void PalPalette::TrackStop() {
  tracking_ = false;
  // Callers that must repaint the pressed cell save pressed_ before this clears it.
  pressed_ = 0;
  WinMouseMoveOff();
  WinMouseTrapOff();
}

void PalPalette::OpenSub(const Hit& hit) {
  PalPalette* sub = hit.subPalette;
  if (!sub) return;
  // Closing the other one can hand the mouse back to this palette, so it comes before the mouse is
  // released below. tracking_ stays set for when the new one closes.
  if (openSub_ && openSub_ != sub) CloseSub();
  WinMouseMoveOff();
  WinMouseTrapOff();
  sub->returnZone_ = hit.cell;
  sub->TrackStart();
  const LONG height = sub->rect_.bottom - sub->rect_.top,
             width = sub->rect_.right - sub->rect_.left;
  // Only the position changes: a cell at {100, 200, 300, 400} on the screen puts a palette 600
  // high and 800 wide at {300, 200, 900, 1000}.
  sub->rect_ = LRCT{hit.below.v, hit.below.h, hit.below.v + height, hit.below.h + width};
  sub->WinMove(&sub->rect_);
  sub->WinFront();
  sub->PalShow();
  openSub_ = sub;
}

void PalPalette::CloseSub() {
  if (openSub_) openSub_->Close();
}

// A sub-palette closes: its own open one first, then it hands the mouse back to its parent.
void PalPalette::Close() {
  CloseSub();
  // Read after CloseSub, which may clear it, and before TrackStop, which does. It tells a close
  // during a drag from one after the release.
  const bool wasTracking = tracking_;
  TrackStop();
  PalHide();
  PalPalette* parent = parentPalette_;
  if (!parent) return;
  if (parent->openSub_ == this) parent->openSub_ = nullptr;
  if (wasTracking) {
    parent->WinMouseMoveOn();
    parent->WinMouseTrapOn();
  } else {
    const SHORT pressed = parent->pressed_;
    parent->pressed_ = 0;
    parent->tracking_ = false;  // the release that ended it went to this palette
    parent->RedrawValue(pressed);
  }
}

bool PalPalette::InReturnZone(LPNT point) {
  // The point is relative to this window and the zone is on the screen. With the window at top
  // 300, left 200, the point v -50, h 30 becomes 250, 230, which is inside the opening cell {100,
  // 200, 300, 400}.
  return Inside(returnZone_, LPNT{point.v + rect_.top, point.h + rect_.left});
}

void PalPalette::PassUp(const Item& chosen) {
  PalPalette* parent = parentPalette_;
  if (!parent || !passSymbolUp_) return;
  for (std::size_t i = 0; i < parent->items_.size(); ++i) {
    Item& opener = parent->items_[i];
    // The opening cell is found by its pointer, as values may repeat.
    if (opener.sub.get() != this) continue;
    opener.symbol = chosen.symbol;
    opener.selectedSymbol = chosen.selectedSymbol;
    parent->RedrawCell(int(i));
  }
}

void PalPalette::WinMouseDown(LPNT point, bool, bool, bool right) {
  if (right) return;
  Hit hit;
  if (!PalHitTest(point, &hit)) {
    if (parentPalette_ && !InReturnZone(point)) Close();
    return;
  }
  const SHORT old = pressed_;
  pressed_ = hit.value;
  RedrawValue(old);
  RedrawCell(hit.index);
  // Must come before OpenSub, which releases this palette's mouse and gives it to the nested one.
  TrackStart();
  if (hit.subPalette) OpenSub(hit);
}

void PalPalette::WinMouseMove(LPNT point, bool, bool, bool right) {
  if (right || !tracking_) return;
  Hit hit;
  if (PalHitTest(point, &hit)) {
    // Moving within the same value does nothing, so a nested palette is not opened again on each
    // move.
    if (hit.value == pressed_) return;
    const SHORT old = pressed_;
    pressed_ = hit.value;
    RedrawValue(old);
    RedrawCell(hit.index);
    if (hit.subPalette)
      OpenSub(hit);
    else
      CloseSub();
    return;
  }
  if (parentPalette_ && !InReturnZone(point)) Close();
}

void PalPalette::WinMouseUp(LPNT point, bool, bool, bool right) {
  if (right || !tracking_) return;
  Hit hit;
  const bool over = PalHitTest(point, &hit);
  // Kept before TrackStop clears it; the repaints come after the state has changed, because
  // WinUpdate draws from pressed_ and current_.
  const SHORT old = pressed_;
  if (over && !hit.subPalette) {
    const SHORT oldCurrent = current_;
    current_ = hit.value;
    PassUp(items_[std::size_t(hit.index)]);
    TrackStop();
    RedrawValue(old);
    RedrawValue(oldCurrent);
    RedrawCell(hit.index);
    CloseSub();
    // The palette is still used after this call, so whatever PalChange runs must leave it alive.
    PalChange(data_, id_, hit.value);
  } else {
    TrackStop();
    RedrawValue(old);
    CloseSub();
  }
  // A sub-palette goes once the mouse is released in it.
  if (parentPalette_) Close();
}
