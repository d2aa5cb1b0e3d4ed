// The spreadsheet control's visible side: layout, drawing, hit testing, the mouse and keys,
// in-place editing, scrolling, virtual growth and automatic sizing.

#include <QGuiApplication>
#include <algorithm>
#include <optional>
#include <string>

#include "platform/gdi/canvas.h"
#include "platform/win/dc.h"
#include "system/ui/inplaceedit.h"
#include "system/ui/sheet.h"

namespace {

// Sizes and edit lengths are capped here too, because they are cast to SHORT before they are
// stored.
constexpr int kMaxIndex = 32767;           // an open end
constexpr int kElements = 32767;           // the most elements a list holds
constexpr LONG kLine = kWinUnitsPerPoint;  // one drawn line
constexpr LONG kZone = 40;                 // border zone of the hit test
constexpr LONG kMinColWidth = 250;
constexpr SHORT kCursorColSize = 1100;
constexpr SHORT kCursorRowSize = 1102;
constexpr SHORT kCursorMove = 32648;
constexpr int kEditLimit = 15000;
constexpr USHORT kNoFill = 0x20;  // text flag: the background stays

enum { kDragNone = 0, kDragColMove = 3, kDragColSize = 4, kDragRowMove = 6, kDragRowSize = 7 };

// Right and bottom edges are exclusive, so rectangles that merely touch do not meet: a cell ending
// at 500 and an area starting at 500 give false.
bool Meets(const LRCT& a, const LRCT& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

}  // namespace

// Layout.

LONG ShtSheet::HeadHeight() {
  // The column list's own size is the height of its heading strip; the row list likewise holds the
  // width of the row headings.
  return cols_ ? cols_->size : 0;
}
LONG ShtSheet::HeadWidth() {
  return rows_ ? rows_->size : 0;
}

namespace {

// The edge of an element along one axis: the top (left) edge, or with `after` the bottom (right)
// edge. -1 is the heading strip; elements before the first visible one start where the cells
// start; elements beyond the list start where it ends and reach the window's end.
LONG Edge(ShtCellList* list, int index, bool after, LONG origin, LONG head, LONG extent) {
  // With origin 0, a heading of 300 and elements of 500 and 400 from the first visible one on,
  // element 1 has its near edge at 800 and its far edge at 1200.
  if (index < 0) return after ? origin + head : origin;
  LONG pos = origin + head;
  ShtCell* e = list->anchor ? list->anchor : list->First();
  // Near and far edge coincide for an element scrolled off the front, so a rectangle built from
  // the two comes out empty.
  if (!e || index < e->index) return pos;
  // Stopping at the window's end keeps the walk as short as the visible part, however long the
  // list is; positions past the end are therefore not exact.
  while (e && e->index < index && pos < extent) {
    pos += e->size;
    e = list->Next(e);
  }
  if (!e) return after ? std::max(pos, extent) : pos;
  if (e->index < index) return pos;  // beyond the window
  return after ? pos + e->size : pos;
}

}  // namespace

// A row above the first visible one yields the place where the cells start, so a caller that needs
// the true position must rule that case out first, as ShtCellRectGet does.
LONG ShtSheet::RowTop(int row) {
  return Edge(rows_, row, false, originV_, HeadHeight(), height_);
}
LONG ShtSheet::ColLeft(int col) {
  return Edge(cols_, col, false, originH_, HeadWidth(), width_);
}

// Negative indexes select the heading strip. The caller's rectangle is written only on success,
// and it may reach past the window's end when the cell is partly visible.
bool ShtSheet::ShtCellRectGet(int row, int col, LRCT* rect) {
  if (!rows_ || !rect) return false;
  LRCT r;
  if (row < 0) {
    r.top = originV_;
    r.bottom = originV_ + HeadHeight();
  } else {
    ShtCell* e = rows_->Find(row);
    // RowTop cannot tell a row scrolled off the top from the first visible one, hence the separate
    // comparison.
    if (!e || row < ShtFirstRowGet()) return false;
    r.top = RowTop(row);
    // Edge stops walking at the window's end, so any row below it shows up here as a top at or
    // past the height.
    if (r.top >= height_) return false;
    r.bottom = r.top + e->size;
  }
  if (col < 0) {
    r.left = originH_;
    r.right = originH_ + HeadWidth();
  } else {
    ShtCell* e = cols_->Find(col);
    if (!e || col < ShtFirstColGet()) return false;
    r.left = ColLeft(col);
    if (r.left >= width_) return false;
    r.right = r.left + e->size;
  }
  *rect = r;
  return true;
}

// All four bounds are inclusive. An index of -1 takes in the headings, and kMaxIndex as bottom or
// right reaches the window's end without walking the list.
void ShtSheet::ShtCellInvalidate(int top, int left, int bottom, int right) {
  if (!rows_) return;
  LRCT r;
  r.top = Edge(rows_, top, false, originV_, HeadHeight(), height_);
  r.bottom =
      bottom >= kMaxIndex ? height_ : Edge(rows_, bottom, true, originV_, HeadHeight(), height_);
  r.left = Edge(cols_, left, false, originH_, HeadWidth(), width_);
  r.right = right >= kMaxIndex ? width_ : Edge(cols_, right, true, originH_, HeadWidth(), width_);
  r.bottom = std::min(r.bottom, height_);
  r.right = std::min(r.right, width_);
  // Ranges wholly outside the window collapse to nothing here, so callers need not check
  // visibility themselves.
  if (r.top >= r.bottom || r.left >= r.right) return;
  WinRectInvalidate(&r);
}

// Selections hold exclusive ends while ShtCellInvalidate takes inclusive ones, hence the
// subtractions: rows 2 to 4 are stored as top 2, bottom 5 and passed as 2 and 4.
void ShtSheet::Invalidate(const Sel& s) {
  switch (s.type) {
    case eShtSelectNone:
      return;
    case eShtSelectCells:
      ShtCellInvalidate(s.top, s.left, s.bottom - 1, s.right - 1);
      return;
    case eShtSelectCols:
      // The heading is included because WinUpdate inverts it together with the cells of a selected
      // column; the same holds for rows below.
      ShtCellInvalidate(-1, s.left, kMaxIndex, s.right - 1);
      return;
    case eShtSelectRows:
      ShtCellInvalidate(s.top, -1, s.bottom - 1, kMaxIndex);
      return;
    case eShtSelectAll:
      ShtCellInvalidate(-1, -1, kMaxIndex, kMaxIndex);
      return;
  }
}

// Drawing.

void ShtSheet::DrawText(const LRCT& rect, eUtlAnchor anchor, const char* text, int length,
                        LONG color) {
  win::DC* dc = WinGetDC(true);
  if (!dc || length <= 0) return;
  // Clipped to the cell: the clip is put back as it was.
  gdi::Canvas& canvas = dc->canvas();
  // Held as a copy, not as a pointer, since the canvas's own region is about to be replaced by the
  // cell's clip.
  std::optional<gdi::Region> keep;
  if (const gdi::Region* old = canvas.ClipRegion()) keep = *old;
  LRCT clip = rect;
  WinClipSet(&clip);
  WinFont font;
  WinFontGet(&font);
  // Only the colour of the current font is changed and later put back, so the heading or cell font
  // chosen by WinUpdate stays in force for the next item.
  const LONG keepColor = font.textColor;
  font.textColor = color;
  WinFontSet(&font);
  LPNT at{rect.top, rect.left};
  // The top anchor takes the middle of the cell as its horizontal position: a cell from 1000 to
  // 2000 is anchored at 1500.
  if (anchor == eUtlAnchorTop) at.h = (rect.left + rect.right) / 2;
  if (anchor == eUtlAnchorBottomLeft) at.v = rect.bottom;
  WinDrawTextInRect(at, anchor, kNoFill, length, text);
  font.textColor = keepColor;
  WinFontSet(&font);
  canvas.SelectClipRegion(keep ? &*keep : nullptr);
}

// A null cell is an empty one: it gets no text and no mark but still its grid lines. The index
// matters only for headings without a text.
void ShtSheet::DrawItem(const LRCT& rect, ShtCell* cell, int index, bool heading) {
  std::string number;
  const char* text = cell ? cell->text : nullptr;
  int length = cell ? cell->length : 0;
  // Headings without text of their own show their index. The string is declared outside the branch
  // because the text pointer refers to its characters until the drawing is done.
  if (heading && (!text || length <= 0)) {
    number = std::to_string(index);
    text = number.data();
    length = int(number.size());
  }
  // Headings are centred whatever their own alignment says; for cells 0 means top left, 1 top
  // centre and any other value bottom left.
  const eShtCellAlign align = cell ? cell->align : 0;
  eUtlAnchor anchor = eUtlAnchorTopLeft;
  if (heading || align == 1)
    anchor = eUtlAnchorTop;
  else if (align != 0)
    anchor = eUtlAnchorBottomLeft;
  if (text && length > 0) {
    const bool isProtected = !heading && cell && (cell->state & ShtCell::kProtected);
    WinFont font;
    WinFontGet(&font);
    DrawText(rect, anchor, text, length, isProtected ? protectedColor_ : font.textColor);
  }
  if (cell && cell->markChar) {
    WinFont font;
    WinFontGet(&font);
    WinFont small = font;
    // Three quarters of the current size, but at least 1: size 12 gives 9, and size 1, which the
    // division would turn into 0, stays 1.
    small.size = SHORT(std::max(1, font.size * 3 / 4));
    small.textColor = cell->markValue;
    WinFontSet(&small);
    LONG height = 0, leading = 0, ascent = 0, descent = 0;
    WinFontMetrics(&height, &leading, &ascent, &descent);
    // Measured after the small font is set, as the position below depends on the reduced width.
    const LONG charWidth = WinTextWidth(&cell->markChar, 1);
    LRCT clip = rect;
    win::DC* dc = WinGetDC(true);
    std::optional<gdi::Region> keep;
    if (dc)
      if (const gdi::Region* old = dc->canvas().ClipRegion()) keep = *old;
    WinClipSet(&clip);
    // Starting one and a half character widths before the right edge leaves half a width free
    // behind the mark: with the edge at 2000 and a width of 100 it spans 1850 to 1950.
    WinDrawText(LPNT{rect.top + ascent, rect.right - charWidth * 3 / 2}, &cell->markChar, 1);
    if (dc) dc->canvas().SelectClipRegion(keep ? &*keep : nullptr);
    // WinUpdate sets the font once for a whole run of items, so the small font must not remain
    // selected.
    WinFontSet(&font);
  }
  // Each item draws just its bottom and right line, inside its own rectangle, so neighbours share
  // one line instead of drawing two side by side.
  if (gridLines_) {
    WinMoveTo(rect.left, rect.bottom - kLine);
    WinDrawLine(rect.right, rect.bottom - kLine);
    WinMoveTo(rect.right - kLine, rect.top);
    WinDrawLine(rect.right - kLine, rect.bottom);
  }
}

// Repaints in layers: background, corner lines, headings, then cells. Each selected item is
// inverted right after it is drawn, because inverting acts on what is already there.
void ShtSheet::WinUpdate(LRCT* area) {
  if (!area || !rows_) return;
  WinRectClear(area, kWinColorBackground);
  const LONG headH = HeadHeight(), headW = HeadWidth();
  if (gridLines_) {
    WinMoveTo(originH_, originV_ + headH - kLine);
    WinDrawLine(originH_ + headW, originV_ + headH - kLine);
    WinMoveTo(originH_ + headW - kLine, originV_);
    WinDrawLine(originH_ + headW - kLine, originV_ + headH);
  }
  const auto inRange = [](int i, int from, int to) { return i >= from && i < to; };
  // Headings, in the cell font with its bold bit toggled.
  WinFont headingFont = cellFont_;
  // Toggling means that a bold cell font gives plain headings, so the two stay distinguishable
  // either way.
  headingFont.style ^= kWinFontBold;
  WinFontSet(&headingFont);
  {
    LONG top = originV_ + headH;
    // Positions are summed up along the walk instead of asking RowTop for each row, which would
    // walk the list again every time.
    for (ShtCell* r = rows_->Find(ShtFirstRowGet()); r && top < height_; r = rows_->Next(r)) {
      const LRCT rect{top, originH_, top + r->size, originH_ + headW};
      if (Meets(rect, *area)) {
        DrawItem(rect, r, r->index, true);
        // A heading is inverted only when its whole row is selected or everything is; a selection
        // of cells leaves the headings as they are.
        if (sel_.type == eShtSelectAll ||
            (sel_.type == eShtSelectRows && inRange(r->index, sel_.top, sel_.bottom))) {
          LRCT inv = rect;
          WinRectInvert(&inv);
        }
      }
      top += r->size;
    }
    LONG left = originH_ + headW;
    for (ShtCell* c = cols_->Find(ShtFirstColGet()); c && left < width_; c = cols_->Next(c)) {
      const LRCT rect{originV_, left, originV_ + headH, left + c->size};
      if (Meets(rect, *area)) {
        DrawItem(rect, c, c->index, true);
        if (sel_.type == eShtSelectAll ||
            (sel_.type == eShtSelectCols && inRange(c->index, sel_.left, sel_.right))) {
          LRCT inv = rect;
          WinRectInvert(&inv);
        }
      }
      left += c->size;
    }
  }
  // Cells: only the visible rows and columns are walked.
  WinTool tool;
  // The grid colour is set after the headings, so it applies to the lines of the cells only.
  WinToolGet(&tool);
  tool.penColor = gridColor_;
  WinToolSet(&tool);
  WinFontSet(&cellFont_);
  LONG top = originV_ + headH;
  for (ShtCell* r = rows_->Find(ShtFirstRowGet()); r && top < height_; r = rows_->Next(r)) {
    const LONG bottom = top + r->size;
    // A row outside the area is skipped before its columns are walked; its height still counts
    // towards the next top.
    if (bottom > area->top && top < area->bottom) {
      // Every row element is itself the list of that row's cells, which is what makes the downcast
      // valid; anything put into rows_ must keep to that.
      auto* row = static_cast<ShtCellList*>(r);
      LONG left = originH_ + headW;
      for (ShtCell* c = cols_->Find(ShtFirstColGet()); c && left < width_; c = cols_->Next(c)) {
        const LRCT rect{top, left, bottom, left + c->size};
        if (Meets(rect, *area)) {
          // A row need not hold an element for each column, so the lookup may yield null, which
          // DrawItem treats as an empty cell.
          DrawItem(rect, row->Find(c->index), c->index, false);
          // No distinction by selection type is needed: whole rows, columns and the full sheet are
          // stored with bounds of -1 and kMaxIndex, which enclose all cell indexes.
          if (inRange(r->index, sel_.top, sel_.bottom) &&
              inRange(c->index, sel_.left, sel_.right)) {
            LRCT inv = rect;
            WinRectInvert(&inv);
          }
        }
        left += c->size;
      }
    }
    top = bottom;
  }
  tool.penColor = kWinColorForeground;
  WinToolSet(&tool);
}

// Hit testing.

void ShtSheet::ShtHitTest(LPNT point, int& row, int& rowLocation, int& col, int& colLocation) {
  // Runs once per axis. Location 0 is outside, 1 the first half, 2 the second half and 3 the
  // border at the far end; index -1 with a nonzero location means the heading strip.
  const auto axis = [](ShtCellList* list, LONG pos, LONG origin, LONG head, LONG extent, int& index,
                       int& location) {
    index = -1;
    location = 0;
    const LONG p = pos - origin;
    if (p < 0) return;
    // The strip's border zone reaches into the first element. With a heading of 300, positions 0
    // to 149 give 1, 150 to 259 give 2 and 260 to 339 give 3.
    if (p < head + kZone) {
      location = p >= head - kZone ? 3 : p < head / 2 ? 1 : 2;
      return;
    }
    // Measured from the origin like p, so the origin is added back before comparing with the
    // window's extent.
    LONG top = head;
    for (ShtCell* e = list->anchor ? list->anchor : list->First(); e && origin + top < extent;
         e = list->Next(e)) {
      const LONG bottom = top + e->size;
      // A border belongs to the element before it on both sides of the line. If element 0 ends at
      // 800, 760 to 839 is its border and element 1 answers from 840. The test comes first because
      // the zone also overlaps the second half.
      if (p >= bottom - kZone && p < bottom + kZone) {
        index = e->index;
        location = 3;
        return;
      }
      if (p < top + e->size / 2) {
        index = e->index;
        location = 1;
        return;
      }
      if (p < bottom) {
        index = e->index;
        location = 2;
        return;
      }
      top = bottom;
    }
  };
  // Set before anything can return, so the caller reads defined values even when there are no
  // lists or the point lies past the last element.
  row = col = -1;
  rowLocation = colLocation = 0;
  if (!rows_) return;
  axis(rows_, point.v, originV_, HeadHeight(), height_, row, rowLocation);
  axis(cols_, point.h, originH_, HeadWidth(), width_, col, colLocation);
}

// Turns the two axis results into the operation that the mouse handlers switch on: 0 outside, 1 a
// cell, 2 the corner, 4 and 5 a column heading's border and body, 7 and 8 the same for rows.
int ShtSheet::ShtHitOperation(LPNT point) {
  int row, rowLoc, col, colLoc;
  ShtHitTest(point, row, rowLoc, col, colLoc);
  if (rowLoc == 0 || colLoc == 0) return 0;
  // Borders between cells count as the cell before them; sizing is offered only in the heading
  // strips.
  if (row >= 0 && col >= 0) return 1;
  if (row >= 0) return rowLoc == 3 ? 7 : 8;
  if (col >= 0) return colLoc == 3 ? 4 : 5;
  return 2;
}

// Selection.

bool ShtSheet::ShtCellSelect(eShtSelect type, int row, int col, bool extend) {
  if (!rows_) return false;
  // A sheet without rows or without columns has nothing to select, so any request becomes an empty
  // selection.
  if (rows_->Count() == 0 || cols_->Count() == 0) type = eShtSelectNone;
  Sel s;
  s.type = type;
  // Extending spans from the anchor to the given cell in either direction. With the anchor at row
  // 5, extending to row 2 selects 2 to 5, and then to row 7 selects 5 to 7.
  const int r0 = extend ? std::min(row, anchorRow_) : row;
  const int r1 = extend ? std::max(row, anchorRow_) : row;
  const int c0 = extend ? std::min(col, anchorCol_) : col;
  const int c1 = extend ? std::max(col, anchorCol_) : col;
  switch (type) {
    case eShtSelectNone:
      break;
    case eShtSelectCells:
      s.top = r0, s.bottom = r1 + 1, s.left = c0, s.right = c1 + 1;
      break;
    case eShtSelectCols:
      s.top = -1, s.bottom = kMaxIndex, s.left = c0, s.right = c1 + 1;
      break;
    case eShtSelectRows:
      s.top = r0, s.bottom = r1 + 1, s.left = -1, s.right = kMaxIndex;
      break;
    case eShtSelectAll:
      s.top = -1, s.bottom = kMaxIndex, s.left = -1, s.right = kMaxIndex;
      break;
  }
  // The anchor moves even if the selection turns out unchanged below, and stays put while
  // extending, so repeated extensions pivot on the same cell.
  if (!extend) {
    anchorRow_ = row;
    anchorCol_ = col;
  }
  // False tells the caller that nothing changed, which spares the repaint and the ShtUserSelect
  // call.
  if (s == sel_) return false;
  // Both areas need repainting, the old one to lose its inversion and the new one to gain it; the
  // old one is lost once sel_ is overwritten.
  Invalidate(sel_);
  Invalidate(s);
  sel_ = s;
  return true;
}

// The mouse.

void ShtSheet::WinMouseDown(LPNT point, bool shift, bool, bool right) {
  if (!rows_) return;
  int row, rowLoc, col, colLoc;
  ShtHitTest(point, row, rowLoc, col, colLoc);
  // The right button only reports the hit cell; it neither selects nor starts a drag.
  if (right) {
    ShtUserRightMouseDown(SHORT(row), SHORT(col));
    return;
  }
  // A second press must not replace the drag in progress, whose feedback may still be on the
  // screen.
  if (drag_.state != kDragNone) return;
  bool changed = false;
  const int op = ShtHitOperation(point);
  switch (op) {
    case 0:
      if (!shift) changed = ShtCellSelect(eShtSelectNone, 0, 0, false);
      break;
    case 1:
      changed = ShtCellSelect(eShtSelectCells, row, col, shift);
      break;
    case 2:
      // A click on the corner toggles between everything and nothing selected.
      changed =
          ShtCellSelect(sel_.type == eShtSelectAll ? eShtSelectNone : eShtSelectAll, 0, 0, false);
      break;
    case 5:
      changed = ShtCellSelect(eShtSelectCols, 0, col, false);
      // The column is selected before the drag begins because MoveBlock later takes the columns to
      // move from the selection, not from the drag record.
      if (moveCols_) {
        drag_ = Drag{};
        drag_.state = kDragColMove;
        drag_.index = col;
        drag_.min = originH_ + HeadWidth();
        ShtCell* last = cols_->Last();
        // The marker may travel no further than the end of the last column or the window's edge,
        // whichever comes first.
        drag_.max = std::min(width_, last ? ColLeft(last->index) + last->size : width_);
      }
      break;
    case 8:
      changed = ShtCellSelect(eShtSelectRows, row, 0, false);
      if (moveRows_) {
        drag_ = Drag{};
        drag_.state = kDragRowMove;
        drag_.index = row;
        drag_.min = originV_ + HeadHeight();
        ShtCell* last = rows_->Last();
        drag_.max = std::min(height_, last ? RowTop(last->index) + last->size : height_);
      }
      break;
    case 4:
      if (sizeCols_) {
        drag_ = Drag{};
        drag_.state = kDragColSize;
        drag_.index = col;
        // The lower limit lies one minimum width past the column's left edge, so the line being
        // dragged cannot show a column narrower than that.
        drag_.min = ColLeft(col) + kMinColWidth;
        // Keeps the range valid near the window's edge: a column starting at 9900 in a window of
        // 10000 has its minimum at 10150, and the maximum is raised to match.
        drag_.max = std::max(drag_.min, width_);
      }
      break;
    case 7:
      if (sizeRows_) {
        drag_ = Drag{};
        drag_.state = kDragRowSize;
        drag_.index = row;
        drag_.min = RowTop(row) + defaultRowHeight_;
        drag_.max = std::max(drag_.min, height_);
      }
      break;
    default:
      break;
  }
  // With the mouse trapped, the moves and the release reach this window even when the pointer
  // leaves it; WinMouseUp ends the trap.
  if (drag_.state != kDragNone) {
    drag_.last = (drag_.state == kDragColMove || drag_.state == kDragColSize) ? point.h : point.v;
    WinMouseTrapOn();
  }
  // Reported last, when the selection and the drag are both in place.
  if (changed) ShtUserSelect();
}

// The boundary a move drop aims at: before the hit element, after it in its second half;
// outside the heading strip the first visible or the last element.
int ShtSheet::MoveTarget(LPNT point, bool columns) {
  int row, rowLoc, col, colLoc;
  ShtHitTest(point, row, rowLoc, col, colLoc);
  const int index = columns ? col : row;
  const int location = columns ? colLoc : rowLoc;
  ShtCellList* list = columns ? cols_ : rows_;
  // No element was hit, so the position decides: up to the border zone of the heading it is the
  // first visible element, beyond the last one it is the count, that is, the boundary after the
  // end.
  if (index < 0) {
    const LONG pos = columns ? point.h : point.v;
    const LONG start = columns ? originH_ + HeadWidth() : originV_ + HeadHeight();
    return pos < start + kZone ? (columns ? ShtFirstColGet() : ShtFirstRowGet()) : list->Count();
  }
  // A boundary carries the index of the element behind it: the first half of column 3 gives 3, its
  // second half or far border gives 4.
  return location == 1 ? index : index + 1;
}

// Called a second time with the same position to take the feedback away again. It reads the state
// and direction from drag_, so both must still be unchanged when the old mark is removed.
void ShtSheet::DragFeedback(LONG pos) {
  WinTool keep;
  WinToolGet(&keep);
  WinTool t = keep;
  t.pattern = 0;
  t.penWidth = 1;
  t.fillKind = 0;
  t.penColor = kWinColorBlack;
  t.rasterMode = 2;
  WinToolSet(&t);
  const bool columns = drag_.state == kDragColMove || drag_.state == kDragColSize;
  if (drag_.state == kDragColSize || drag_.state == kDragRowSize) {
    if (columns) {
      WinMoveTo(pos, originV_);
      WinDrawLine(pos, height_);
    } else {
      WinMoveTo(originH_, pos);
      WinDrawLine(width_, pos);
    }
  } else {
    // A triangle at the boundary, pointing into the half of the target the pointer is in.
    const LONG head = columns ? HeadHeight() : HeadWidth();
    // The triangle scales with the heading strip but is never smaller than one drawn line.
    const LONG half = std::max<LONG>(kLine, head / 28);
    const LONG middle = (columns ? originV_ : originH_) + head / 2;
    // The tip sits on the boundary and the base lies behind it: with half at 50 and the position
    // at 2000, a direction of 1 puts the base at 1900 and -1 puts it at 2100.
    const LONG dir = drag_.direction >= 0 ? 1 : -1;
    LPNT p[3];
    if (columns) {
      p[0] = LPNT{middle, pos};
      p[1] = LPNT{middle - half, pos - dir * 2 * half};
      p[2] = LPNT{middle + half, pos - dir * 2 * half};
    } else {
      p[0] = LPNT{pos, middle};
      p[1] = LPNT{pos - dir * 2 * half, middle - half};
      p[2] = LPNT{pos - dir * 2 * half, middle + half};
    }
    t.pattern = 2;
    WinToolSet(&t);
    WinDrawPolygon(p, 3);
  }
  // The caller's pen and raster mode come back, so later drawing is not affected by the feedback.
  WinToolSet(&keep);
}

void ShtSheet::WinMouseMove(LPNT point, bool, bool, bool) {
  if (!rows_) return;
  // Without a drag the pointer only chooses the cursor, and the sizing cursors appear only where
  // that sizing is enabled.
  if (drag_.state == kDragNone) {
    const int op = ShtHitOperation(point);
    if (op == 4 && sizeCols_)
      WinCursorSet(kCursorColSize);
    else if (op == 7 && sizeRows_)
      WinCursorSet(kCursorRowSize);
    else
      WinCursorSet(kWinCursorArrow);
    return;
  }
  const bool columns = drag_.state == kDragColMove || drag_.state == kDragColSize;
  // std::clamp requires the upper bound not to lie below the lower one, which the inner maximum
  // ensures for a window smaller than the drag's start.
  LONG pos = std::clamp(columns ? point.h : point.v, drag_.min, std::max(drag_.min, drag_.max));
  int direction = 0;
  if (drag_.state == kDragColMove || drag_.state == kDragRowMove) {
    // The marker sits on the boundary nearest the pointer.
    LPNT p = point;
    (columns ? p.h : p.v) = pos;
    // Uses the limited position, not the raw pointer, so the marker and the later drop in
    // WinMouseUp agree on the same boundary.
    const int target = MoveTarget(p, columns);
    int row, rowLoc, col, colLoc;
    ShtHitTest(p, row, rowLoc, col, colLoc);
    // In the first half of an element the drop goes before it and the triangle points back;
    // otherwise it points forward.
    direction = (columns ? colLoc : rowLoc) == 1 ? -1 : 1;
    ShtCellList* list = columns ? cols_ : rows_;
    // The boundary after the end has no element of its own, so it is found from the last one: with
    // five columns, target 5 lies at the left edge of column 4 plus its width.
    pos = target >= list->Count() ? (columns ? ColLeft(target - 1) + ShtColWidthGet(target - 1)
                                             : RowTop(target - 1) + ShtRowHeightGet(target - 1))
                                  : (columns ? ColLeft(target) : RowTop(target));
    if (!drag_.drawn) WinCursorSet(kCursorMove);
  }
  // Small movements within the same half change nothing and would only make the mark flicker.
  if (drag_.drawn && pos == drag_.last && direction == drag_.direction) return;
  // The old mark goes first, while drag_ still holds the direction it was drawn with.
  if (drag_.drawn) DragFeedback(drag_.last);
  drag_.last = pos;
  drag_.direction = direction;
  DragFeedback(pos);
  drag_.drawn = true;
}

void ShtSheet::MoveBlock(bool columns, LPNT point) {
  int t, l, b, r;
  // Limits the selection's open ends to elements that exist; without a usable range nothing moves.
  // The bounds are inclusive, hence the + 1 in the count.
  if (!Clamp(sel_, t, l, b, r)) return;
  const int first = columns ? l : t, last = columns ? r : b;
  const int target = MoveTarget(point, columns);
  const int n = last - first + 1;
  // The block keeps its order and ends at the boundary; a drop on the block itself moves nothing.
  if (target >= first && target <= last + 1) return;
  for (int i = 0; i < n; ++i) {
    // Source and destination stay the same each round because every move shifts the rest of the
    // block into place. Columns 2 and 3 dropped at boundary 6 move 2 to 5 twice, giving 0 1 4 5 2
    // 3; columns 4 and 5 dropped at 1 move 5 to 1 twice, giving 0 4 5 1 2 3.
    const int from = target > last ? first : last;
    const int to = target > last ? target - 1 : target;
    if (columns) {
      // Each single move is carried out before it is reported, so a receiver can replay the same
      // steps on its own data in the same order.
      ShtColMove(SHORT(from), SHORT(to));
      ShtUserColMove(SHORT(from), SHORT(to));
    } else {
      ShtRowMove(SHORT(from), SHORT(to));
      ShtUserRowMove(SHORT(from), SHORT(to));
    }
  }
}

void ShtSheet::WinMouseUp(LPNT point, bool, bool, bool right) {
  if (!rows_) return;
  if (right) {
    int row, rowLoc, col, colLoc;
    ShtHitTest(point, row, rowLoc, col, colLoc);
    ShtUserRightMouseUp(SHORT(row), SHORT(col));
    return;
  }
  if (drag_.state == kDragNone) return;
  const Drag d = drag_;
  // The feedback must be removed before drag_ is reset, because DragFeedback takes its shape and
  // direction from there.
  if (d.drawn) DragFeedback(d.last);
  // The drag is over before any of the calls below run, so whatever they trigger finds no drag in
  // progress; the copy in d supplies the details.
  drag_ = Drag{};
  WinMouseTrapOff();
  WinCursorSet(kWinCursorArrow);
  const bool columns = d.state == kDragColMove || d.state == kDragColSize;
  const LONG pos = std::clamp(columns ? point.h : point.v, d.min, std::max(d.min, d.max));
  switch (d.state) {
    case kDragColMove:
    case kDragRowMove: {
      LPNT p = point;
      (columns ? p.h : p.v) = pos;
      MoveBlock(columns, p);
      // Comes once per drag after all single moves, and also when the drop changed nothing, as
      // after a plain click on a heading.
      if (columns)
        ShtUserColMoveDone();
      else
        ShtUserRowMoveDone();
      break;
    }
    case kDragColSize:
    case kDragRowSize: {
      ShtCell* e = columns ? cols_->Find(d.index) : rows_->Find(d.index);
      // The element may have been removed while the button was held.
      if (!e) break;
      const LONG start = columns ? ColLeft(d.index) : RowTop(d.index);
      const LONG least = columns ? kMinColWidth : defaultRowHeight_;
      // The position is already limited by the drag's bounds: for a column starting at 1000, a
      // release at 1100 counts as 1250 and gives 250. The upper limit keeps the size within SHORT.
      const LONG size = std::clamp<LONG>(pos - start, least, kMaxIndex);
      if (columns) {
        // Everything from the resized column to the window's end shifts, so the area is marked
        // before and after the change, under the old layout and the new one.
        ShtCellInvalidate(-1, d.index, kMaxIndex, kMaxIndex);
        e->size = SHORT(size);
        ShtCellInvalidate(-1, d.index, kMaxIndex, kMaxIndex);
        ShtColScrollRangeUpdate();
      } else {
        ShtCellInvalidate(d.index, -1, kMaxIndex, kMaxIndex);
        e->size = SHORT(size);
        ShtCellInvalidate(d.index, -1, kMaxIndex, kMaxIndex);
        ShtRowScrollRangeUpdate();
      }
      break;
    }
    default:
      break;
  }
}

void ShtSheet::WinMouseDbl(LPNT point, bool, bool, bool right) {
  // Editing starts only from a single selected cell, the state a plain first click leaves behind.
  if (right || drag_.state != kDragNone || sel_.type != eShtSelectCells) return;
  if (sel_.bottom - sel_.top != 1 || sel_.right - sel_.left != 1) return;
  int row, rowLoc, col, colLoc;
  ShtHitTest(point, row, rowLoc, col, colLoc);
  // Both clicks must land on the same cell, which must also be the anchor; a border hit counts as
  // the cell before it, just as in selecting.
  if (row == sel_.top && col == sel_.left && row == anchorRow_ && col == anchorCol_)
    ShtEditRequest();
}

// Keys.

void ShtSheet::WinKey(SHORT key, bool, bool control) {
  if (!rows_) return;
  // The view hands keys on without their modifiers; the keyboard says whether Ctrl is held.
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
    control = control || (QGuiApplication::keyboardModifiers() & Qt::ControlModifier);
  // Ctrl combinations are mapped to the control characters of the same letters, so keys arriving
  // in either form share the branches below. Ctrl with Backspace becomes 255.
  if (control) {
    if (key == 'C') key = 3;
    if (key == 'V') key = 22;
    if (key == 'X') key = 24;
    if (key == 8) key = 255;
  }
  if (key == 24) {
    // Protection blocks cutting and pasting but not copying. These three work on whatever is
    // selected, so they come before the test for a single cell.
    if (!protect_) ShtSheetCut();
    return;
  }
  if (key == 22) {
    if (!protect_) ShtSheetPaste();
    return;
  }
  if (key == 3) {
    ShtSheetCopy();
    return;
  }
  const bool single =
      sel_.type == eShtSelectCells && sel_.bottom - sel_.top == 1 && sel_.right - sel_.left == 1;
  int dc = 0, dr = 0;
  switch (key) {
    case 37:
      // The offsets are subtracted in ShtSelectionMove, so left and up are positive while right
      // and down are negative.
      dc = 1;
      break;
    case 38:
      dr = 1;
      break;
    case 39:
      dc = -1;
      break;
    case 40:
      dr = -1;
      break;
    case 36:
      // Larger than any possible index, so the clamp in ShtSelectionMove ends at row and column 0;
      // the opposite extreme for the End key ends at the last cell.
      dc = dr = 32767;
      break;
    case 35:
      dc = dr = -32768;
      break;
    case 255:
      // Scrolls a page back and returns early, leaving the selection alone, so it needs no single
      // cell.
      WinVScroll(2, 0);
      WinUpdateDoNow();
      return;
    default:
      return;
  }
  if (!single) return;
  // An edit still waiting for idle time would otherwise open over the cell the selection moves to.
  editPending_ = false;
  ShtSelectionMove(dc, dr);
  WinUpdateDoNow();
}

void ShtSheet::ShtSelectionMove(int colOffset, int rowOffset) {
  if (!rows_ || sel_.type != eShtSelectCells || sel_.bottom - sel_.top != 1 ||
      sel_.right - sel_.left != 1)
    return;
  const int nRows = rows_->Count(), nCols = cols_->Count();
  if (nRows == 0 || nCols == 0) return;
  int row = sel_.top, col = sel_.left;
  bool rowChanged = false, colChanged = false;
  if (rowOffset != 0) {
    // With ten rows, row 4 and an offset of -1 lead to row 5, while row 9 with the same offset
    // stays at 9.
    const int r = std::clamp(row - rowOffset, 0, nRows - 1);
    rowChanged = r != row;
    row = r;
  }
  if (colOffset != 0) {
    const int c = std::clamp(col - colOffset, 0, nCols - 1);
    colChanged = c != col;
    col = c;
  }
  // At the edge of the sheet nothing is scrolled, selected or reported again.
  if (!rowChanged && !colChanged) return;
  // Scrolls before selecting, and only along an axis that changed, so moving sideways does not
  // shift the rows.
  ShtCellShow(SHORT(row), SHORT(col), rowChanged ? eShtCellShowMiddle : eShtCellShowNone,
              colChanged ? eShtCellShowMiddle : eShtCellShowNone);
  ShtSheetSelectSet(eShtSelectCells, SHORT(row), SHORT(col), SHORT(row), SHORT(col));
}

// In-place editing.

void ShtSheet::ShtEditRequest() {
  // The request is only noted here. On layer 0 the edit starts at once, otherwise WinIdleExpiry
  // picks it up later.
  editPending_ = true;
  if (WinLayerGet() == eWinLayer0) ShtEditStart();
}

void ShtSheet::WinIdleExpiry() {
  if (editPending_) ShtEditStart();
  WinWindow::WinIdleExpiry();
}

void ShtSheet::ShtEditStart() {
  if (!editPending_) return;
  // Cleared before the checks, so a request refused below is dropped and not tried again at each
  // idle call.
  editPending_ = false;
  if (protect_ || sel_.type != eShtSelectCells || sel_.bottom - sel_.top != 1 ||
      sel_.right - sel_.left != 1)
    return;
  const int row = sel_.top, col = sel_.left;
  if (ShtCellProtectGet(SHORT(row), SHORT(col))) return;
  LRCT rect;
  if (!ShtCellRectGet(row, col, &rect)) return;  // off screen
  bool owned = true;
  char* text = nullptr;
  SHORT length = 0;
  void* userData = nullptr;
  ShtCellGet(SHORT(row), SHORT(col), owned, text, length, userData);
  // Enter closes a single-line edit and types a line break into a multi-line one.
  const USHORT flags = ShtCellMultiLineGet(SHORT(row), SHORT(col))
                           ? USHORT(kWinEditFocusCloses | kWinEditEscapeCloses | kWinEditSelectAll)
                           : USHORT(kWinEditEnterCloses | kWinEditFocusCloses |
                                    kWinEditEscapeCloses | kWinEditSelectAll | kWinEditSingleLine);
  const LPNT corner{rect.top, rect.left};
  // If no edit can be created, editing_ stays false and the remembered cell is untouched.
  if (!WinEditTextInRectCreate(1, corner, eUtlAnchorTopLeft, flags, corner, kEditLimit, length,
                               text ? text : ""))
    return;
  editing_ = true;
  editRow_ = row;
  editCol_ = col;
  // Kept so that the new text can be stored with the user data the cell had when the edit began.
  editUserData_ = userData;
}

void ShtSheet::ShtEditCancel(int row, int col) {
  if (!editing_) return;
  // A value of -1 matches any row or column, so passing -1 for both closes whichever edit is open.
  if ((row != -1 && row != editRow_) || (col != -1 && col != editCol_)) return;
  // The control reports its text as it closes.
  WinEditTextInRectDestroy(1);
  // Cleared only after the control is gone: WinEditTextInRectDone discards the text if the flag is
  // already false, so clearing it earlier would lose the user's input.
  editing_ = false;
}

void ShtSheet::WinEditTextInRectDone(SHORT, bool cancelled, char* text, int length, LONG colOffset,
                                     LONG rowOffset) {
  if (!editing_ || cancelled) {
    editing_ = false;
    return;
  }
  // The edit counts as finished before the cell is stored, because the selection move below
  // reaches ShtEditCancel, which must find nothing left to close.
  editing_ = false;
  const int row = editRow_, col = editCol_;
  length = std::clamp(length, 0, kMaxIndex);
  bool owned = true;
  char* old = nullptr;
  SHORT oldLength = 0;
  void* userData = nullptr;
  ShtCellGet(SHORT(row), SHORT(col), owned, old, oldLength, userData);
  // The lengths are compared first, so the comparison of characters never reads past the old text.
  // Two empty texts are the same even when a pointer is null; otherwise a null counts as a change.
  const bool same =
      oldLength == length && (length == 0 || (old && text && std::equal(text, text + length, old)));
  if (same) return;
  ShtCellSet(SHORT(row), SHORT(col), true, text, SHORT(length), editUserData_, eShtCellUpdateInval,
             eShtCellShowNone, eShtCellShowNone);
  // A true result accepts the change and lets the edit travel on. The offsets come from how the
  // edit was closed; when both are zero, the selection stays where it is.
  if (ShtUserCellChange(SHORT(row), SHORT(col)) && (colOffset != 0 || rowOffset != 0)) {
    ShtSelectionMove(int(colOffset), int(rowOffset));
    ShtEditRequest();
  }
}

// Scrolling.

bool ShtSheet::Show(bool columns, int index, eShtCellShow mode) {
  ShtCellList* list = columns ? cols_ : rows_;
  const int first = columns ? ShtFirstColGet() : ShtFirstRowGet();
  const LONG head = columns ? HeadWidth() : HeadHeight();
  const LONG extent = columns ? width_ : height_;
  const LONG origin = columns ? originH_ : originV_;
  if (mode == eShtCellShowNone) return false;
  list->Make(index, columns ? defaultColWidth_ : defaultRowHeight_);
  ShtCell* e = list->Find(index);
  if (!e) return false;
  // Visible: at or after the first visible element and ending inside the window.
  if (index >= first) {
    // An element ending inside the window needs no scrolling. The first visible one counts as
    // shown even if it is larger than the window, since scrolling could not show more of its
    // start.
    const LONG top = Edge(list, index, false, origin, head, extent);
    if (top + e->size <= extent || index == first) return false;
  }
  int target = index;
  if (mode != eShtCellShowFirst) {
    // B: walking back from the index, the element at which the sizes exceed the visible length.
    const LONG visible = extent - origin;
    // With 1000 visible, a heading of 200 and sizes of 200, index 10 starts at 400; 9, 8 and 7
    // bring the sum to exactly 1000, and 6 exceeds it, so b is 6.
    LONG sum = head + e->size;
    ShtCell* x = e;
    while (sum <= visible && x && x->index > 0) {
      x = list->Prev(x);
      if (x) sum += x->size;
    }
    const int b = x ? x->index : 0;
    if (mode == eShtCellShowMiddle) {
      // Halfway between the index and b puts the element near the middle: 10 and 6 give 8. The
      // other mode takes b + 1, here 7, so that 7 to 10 fill the window exactly.
      target = (index + b + 1) / 2;  // rounded half away from zero
    } else {
      // A page back: the index becomes the last element that fits.
      target = sum > visible ? std::min(b + 1, index) : 0;
    }
  }
  if (columns)
    ShtColScrollTo(target);
  else
    ShtRowScrollTo(target);
  return true;
}

bool ShtSheet::ShtCellShow(SHORT row, SHORT col, eShtCellShow rowShow, eShtCellShow colShow) {
  if (!rows_ || rows_->Count() == 0 || cols_->Count() == 0) return false;
  // An open edit is closed first because it lies over a cell that the scrolling may move away.
  ShtEditCancel(-1, -1);
  // A negative index leaves its axis as it is.
  if (row >= 0) Show(false, row, rowShow);
  if (col >= 0) Show(true, col, colShow);
  return true;
}

namespace {

// The element from which the last one is seen within 80 % of the visible length.
int ScrollMax(ShtCellList* list, LONG visible, int first) {
  // With 1000 visible the room is 800. Ten elements of 300 add up to 600 for the last two, and a
  // third would exceed the room, so scrolling ends at element 8.
  const LONG room = visible * 8 / 10;
  LONG sum = 0;
  int from = list->Count();
  for (ShtCell* e = list->Last(); e; e = list->Prev(e)) {
    sum += e->size;
    if (sum > room) break;
    from = e->index;
  }
  // Reached when the last element alone is larger than the room, or when the list is empty; the
  // result is the last index, or 0.
  if (from >= list->Count()) from = std::max(0, list->Count() - 1);
  // Never less than the current first element, so enlarging the window or removing elements does
  // not pull the view back by itself.
  return std::max(from, first);
}

}  // namespace

void ShtSheet::ScrollDistance(bool columns, int from, int to, LONG& distance) {
  ShtCellList* list = columns ? cols_ : rows_;
  distance = 0;
  const int low = std::min(from, to), high = std::max(from, to);
  for (ShtCell* e = list->Find(low); e && e->index < high; e = list->Next(e)) distance += e->size;
  // Scrolling forward moves the content back, hence the sign: from element 2 to 4 with sizes of
  // 300 the distance is -600.
  if (to > from) distance = -distance;
}

void ShtSheet::ShtRowScrollTo(int row) {
  if (!rows_) return;
  const int count = rows_->Count();
  const int first = ShtFirstRowGet();
  row = std::clamp(row, 0, ScrollMax(rows_, height_ - originV_ - HeadHeight(), first));
  if (row == first || count == 0) return;
  // Pending repaints must be finished under the old anchor, as the scroll below shifts the pixels
  // already on the screen.
  WinUpdateDoNow();
  LONG distance = 0;
  ScrollDistance(false, first, row, distance);
  rows_->anchor = rows_->Find(row);
  // The column headings are left out because they stay in place, while the row headings are
  // included because they move with their rows.
  LRCT area{originV_ + HeadHeight(), originH_, height_, width_};
  if (area.top < area.bottom && area.left < area.right) WinRectScroll(&area, 0, distance);
  ShtRowScrollRangeUpdate();
  // Growth is measured from the first visible element, so it has to follow the change of anchor.
  if (virtual_) ShtVirtualGrow();
}

void ShtSheet::ShtColScrollTo(int col) {
  if (!cols_) return;
  const int count = cols_->Count();
  const int first = ShtFirstColGet();
  col = std::clamp(col, 0, ScrollMax(cols_, width_ - originH_ - HeadWidth(), first));
  if (col == first || count == 0) return;
  WinUpdateDoNow();
  LONG distance = 0;
  ScrollDistance(true, first, col, distance);
  cols_->anchor = cols_->Find(col);
  // Mirrors the vertical case: the column headings scroll along and the row headings stay.
  LRCT area{originV_, originH_ + HeadWidth(), height_, width_};
  if (area.top < area.bottom && area.left < area.right) WinRectScroll(&area, distance, 0);
  ShtColScrollRangeUpdate();
  if (virtual_) ShtVirtualGrow();
}

void ShtSheet::ShtRowScrollRangeUpdate() {
  if (!rows_) return;
  const int first = ShtFirstRowGet();
  WinScrollRangeSet(1, 0, ScrollMax(rows_, height_ - originV_ - HeadHeight(), first));
  // An empty list has a range but no position to show.
  if (rows_->Count() > 0) WinScrollPosSet(1, first);
}

void ShtSheet::ShtColScrollRangeUpdate() {
  if (!cols_) return;
  const int first = ShtFirstColGet();
  WinScrollRangeSet(0, 0, ScrollMax(cols_, width_ - originH_ - HeadWidth(), first));
  if (cols_->Count() > 0) WinScrollPosSet(0, first);
}

namespace {

// Where a scroll request puts the first visible element.
int ScrollTarget(ShtCellList* list, int first, LONG visible, SHORT code, SHORT position) {
  // Codes 0 and 1 step by one element, 2 and 3 by a page, and 4 takes the given position. The
  // result may lie outside the list; the scroll functions limit it.
  switch (code) {
    case 0:
      return first - 1;
    case 1:
      return first + 1;
    case 2: {
      LONG sum = 0;
      ShtCell* e = list->Find(first);
      int target = first;
      for (ShtCell* p = e ? list->Prev(e) : nullptr; p; p = list->Prev(p)) {
        sum += p->size;
        if (sum > visible) break;
        target = p->index;
      }
      // With 1000 visible and sizes of 300, a page back from 10 passes 9, 8 and 7 and stops there.
      // If not even one element fits, it still goes back by one.
      return target == first ? first - 1 : target;
    }
    case 3: {
      LONG sum = 0;
      for (ShtCell* e = list->Find(first); e; e = list->Next(e)) {
        sum += e->size;
        // The first element that does not fit entirely becomes the new first one: from 10 in the
        // same example, 10 to 12 fit and 13 is returned.
        if (sum > visible) return e->index;
      }
      return list->Count() - 1;
    }
    case 4:
      return position;
    default:
      return first;
  }
}

}  // namespace

void ShtSheet::WinVScroll(SHORT code, SHORT position) {
  if (!rows_) return;
  ShtRowScrollTo(
      ScrollTarget(rows_, ShtFirstRowGet(), height_ - originV_ - HeadHeight(), code, position));
}

void ShtSheet::WinHScroll(SHORT code, SHORT position) {
  if (!cols_) return;
  ShtColScrollTo(
      ScrollTarget(cols_, ShtFirstColGet(), width_ - originH_ - HeadWidth(), code, position));
}

// Growth and sizes.

void ShtSheet::ShtVirtualGrow() {
  if (!virtual_ || !rows_) return;
  const auto room = [](ShtCellList* list, LONG extent, LONG origin, LONG head) {
    // Twice the window's extent is to be covered from the first visible element on, so elements
    // beyond the edge exist before the user scrolls to them.
    LONG r = 2 * extent - origin - head;
    for (ShtCell* e = list->anchor ? list->anchor : list->First(); e && r > 0; e = list->Next(e))
      r -= e->size;
    return r;
  };
  // Columns, then rows; each round appends what fills the room at the default size.
  for (LONG r = room(cols_, width_, originH_, HeadWidth()); r > 0 && cols_->Count() < kElements;
       r = room(cols_, width_, originH_, HeadWidth())) {
    // A width of 5000 with a heading of 500 leaves 9500; at a default of 1000 the first round
    // takes 9 columns and the remaining 500 one more, which makes the room negative and ends the
    // loop.
    const int n = std::max<LONG>(1, r / defaultColWidth_);
    // Passes the last index wanted, not a count. A refusal must end the loop, because the room
    // would stay the same forever.
    if (!ShtColAdd(SHORT(std::min(kElements - 1, cols_->Count() + n - 1)))) break;
  }
  for (LONG r = room(rows_, height_, originV_, HeadHeight()); r > 0 && rows_->Count() < kElements;
       r = room(rows_, height_, originV_, HeadHeight())) {
    const int n = std::max<LONG>(1, r / defaultRowHeight_);
    if (!ShtRowAdd(SHORT(std::min(kElements - 1, rows_->Count() + n - 1)))) break;
  }
}

void ShtSheet::WinSize(LONG height, LONG width) {
  originV_ = originH_ = 0;
  height_ = height;
  width_ = width;
  // Growth comes first because the scroll ranges depend on the number of elements and their sizes.
  ShtVirtualGrow();
  ShtRowScrollRangeUpdate();
  ShtColScrollRangeUpdate();
}

void ShtSheet::ShtSheetAutoSize(eShtAutoSize rowMode, eShtAutoSize colMode, eShtHeaderSize header) {
  if (!rows_) return;
  // The fixed heading widths are applied before the test for an empty sheet, so they take effect
  // there as well.
  if (header == eShtHeaderSizeHalf) rows_->size = SHORT(defaultColWidth_ / 2);
  if (header == eShtHeaderSizeFull) rows_->size = defaultColWidth_;
  if (rows_->Count() == 0 || cols_->Count() == 0) return;
  if (rowMode == eShtAutoSizeLeave && colMode == eShtAutoSizeLeave && header == eShtHeaderSizeLeave)
    return;
  // Closing the edit may store its text, so it happens before anything is measured; the cell
  // beneath it may also change its place.
  ShtEditCancel(-1, -1);
  WinCursorSet(kWinCursorWait);
  // The boxes below are measured in the current font, so the cell font has to be selected first.
  WinFontSet(&cellFont_);
  // The box a text takes (anchor top-left, no background).
  const auto textBox = [&](const char* text, int length) {
    LRCT box{};
    WinSizeTextInRect(&box, LPNT{0, 0}, eUtlAnchorTopLeft, kNoFill, length, text);
    return box;
  };
  const auto textHeight = [&](const char* text, int length) {
    const LRCT b = textBox(text, length);
    return b.bottom - b.top;
  };
  const auto textWidth = [&](const char* text, int length) {
    const LRCT b = textBox(text, length);
    return b.right - b.left;
  };
  // Sizes only ever increase here, up to what SHORT holds, so the order in which cells are visited
  // does not matter.
  const auto grow = [](SHORT& size, LONG value) {
    size = SHORT(std::clamp<LONG>(std::max<LONG>(size, value), 0, kMaxIndex));
  };
  // Sizes start from the heading's own text, or from 0 as a sign that nothing has set them yet.
  // Starting afresh is what lets a fitted row become smaller than before.
  if (rowMode != eShtAutoSizeLeave)
    for (ShtCell* r = rows_->First(); r; r = rows_->Next(r))
      r->size =
          rowMode == eShtAutoSizeFit && r->length > 0 ? SHORT(textHeight(r->text, r->length)) : 0;
  if (colMode != eShtAutoSizeLeave)
    for (ShtCell* c = cols_->First(); c; c = cols_->Next(c))
      c->size = colMode == eShtAutoSizeFit && c->length > 0
                    ? SHORT(std::min<LONG>(kMaxIndex, textWidth(c->text, c->length) + 200))
                    : 0;
  // A single pass over the existing cells serves rows, columns and the heading strip together,
  // each growing to its largest text.
  for (ShtCell* r = rows_->First(); r; r = rows_->Next(r)) {
    if (header == eShtHeaderSizeFit && r->length > 0)
      grow(rows_->size, textWidth(r->text, r->length) + 200);
    auto* row = static_cast<ShtCellList*>(r);
    for (ShtCell* c = row->First(); c; c = row->Next(c)) {
      if (rowMode == eShtAutoSizeDefault) grow(r->size, defaultRowHeight_);
      if (rowMode == eShtAutoSizeFit && c->length > 0)
        grow(r->size, textHeight(c->text, c->length));
      // The width belongs to the column's element, not to the cell, so it is looked up by index;
      // cells without a column element do not count.
      ShtCell* heading = cols_->Find(c->index);
      if (!heading) continue;
      if (colMode == eShtAutoSizeDefault) grow(heading->size, defaultColWidth_);
      if (colMode == eShtAutoSizeFit && c->length > 0)
        grow(heading->size, textWidth(c->text, c->length) + 200);
    }
  }
  // Elements still at 0 had no text to fit or no cells, and without a default they would take up
  // no space in the window.
  for (ShtCell* r = rows_->First(); r; r = rows_->Next(r))
    if (r->size == 0) r->size = defaultRowHeight_;
  for (ShtCell* c = cols_->First(); c; c = cols_->Next(c))
    if (c->size == 0) c->size = defaultColWidth_;
  // The ranges are computed from the final sizes, so they come after the defaults are filled in.
  ShtRowScrollRangeUpdate();
  ShtColScrollRangeUpdate();
  WinRectInvalidate(nullptr);
  WinCursorSet(kWinCursorArrow);
}
