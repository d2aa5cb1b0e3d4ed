// The library view: layout and painting of the cells, hover, the drag source with its insertion
// marker, and the entry commands.
#include "drawing/editor/bibo.h"

#include <QApplication>
#include <QCursor>
#include <QMenu>
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "drawing/model/component.h"
#include "drawing/model/globals.h"
#include "drawing/model/rectangle.h"
#include "platform/gdi/cp1252.h"
#include "platform/vcl/scrollbox.h"
#include "platform/win/modal.h"

namespace tarvo {
namespace {

constexpr gdi::Color Black = 0x000000;
// Colours keep red in the low byte and blue in the high one, so 0xFF0000 is blue and 0x0000FF is
// red.
constexpr gdi::Color CaptionBlue = 0xFF0000;
constexpr gdi::Color MarkerRed = 0x0000FF;
constexpr int DragThreshold = 3;
constexpr int AutoScrollBand = 20;
constexpr int AutoScrollStep = 16;
constexpr int MarkerSize = 10;

// Nothing may refer to an element that is about to go.
void ForgetReferences(TEditor& ed) {
  // Runs before elements are erased. The elements are owned by Elements, so a pointer kept here
  // would dangle once they are gone.
  ed.Changer.Clear();
  ed.NodeEditElement = nullptr;
  ed.NodeEditIndex = -1;
  ed.LibraryDropElement = nullptr;
}

// The Kind tag is tested before the cast, so callers may pass null or an element of another kind
// and get null back.
TBauteil* AsComponent(TElement* e) {
  return e && e->Kind == ekBauteil ? static_cast<TBauteil*>(e) : nullptr;
}

// The canvas in client pixels of the view.
void PixelMapping(TBibo& view) {
  // Mouse positions, RowBottoms and MarkerPos are in these pixels, while elements are measured and
  // drawn under the mapping of SetupCanvas. Code that mixes both has to switch before each kind of
  // drawing.
  gdi::Canvas& c = view.Canvas();
  c.SetMapMode(gdi::MM_TEXT);
  c.SetWindowOrg(0, 0);
  c.SetViewportOrg(view.Left(), view.Top());
}

}  // namespace

TEntryHint::~TEntryHint() {
  // The label is created without a parent, so Qt does not delete it; the hint owns it. It stays
  // null if no hint was ever shown.
  delete window_;
}

void TEntryHint::ShowAt(const std::string& text, QPoint screen) {
  if (!window_) {
    window_ = new QLabel(nullptr, Qt::ToolTip);
    window_->setMargin(3);
    window_->setStyleSheet(
        QStringLiteral("QLabel { background: #ffffe1; border: 1px solid black; }"));
  }
  text_ = text;
  pos_ = screen;
  window_->setText(gdi::Cp1252ToQString(text));
  // The label is reused from hint to hint, so it has to be fitted to the new text before it is
  // moved and shown.
  window_->adjustSize();
  window_->move(screen);
  window_->show();
  shown_ = true;
}

void TEntryHint::Close() {
  if (window_) window_->hide();
  shown_ = false;
}

TBibo::TBibo(QWidget* owner) : TEditor(owner) {
  Zoom = 1.0f;
  GridVisible = false;
  if (owner) SetBounds(0, 0, owner->width(), std::max(owner->height(), 1));
  KeepComponentsOnly();
  DirectDelete = true;
  Columns = 3;
  HintMode = true;
  setMouseTracking(true);
}

TBibo::~TBibo() {
  EntryHint.Close();
}

std::int32_t TBibo::UsedColumns() const {
  // Keeps the divisions and remainders by the column count valid: a Columns of 0 counts as 1, and
  // 12 counts as 10.
  return std::clamp<std::int32_t>(Columns, 1, 10);
}

std::int32_t TBibo::CellWidth() const {
  // The division drops the remainder: a view 320 pixels wide with 3 columns has cells of 106, and
  // 2 pixels are left over at the right.
  return Width() / UsedColumns();
}

std::int32_t TBibo::CaptionHeight() const {
  // Also serves as the margin around an entry: 10 pixels for a cell of 106.
  return CellWidth() / 10;
}

void TBibo::HideHint() {
  if (MarkerShown) DrawInsertMarker();
}

bool TBibo::IsHighlightedEntry(const TElement& e) const {
  return e.Kind == ekBauteil && static_cast<const TBauteil&>(e).Highlighted;
}

void TBibo::HideEntryHint() {
  if (EntryHint.Shown()) EntryHint.Close();
  // Reset even when no hint is visible, so that the next mouse move over the same entry counts as
  // a change and can show its hint again.
  EntryHint.Index = -1;
}

void TBibo::EntriesChanged() {
  if (OnEntriesChanged) OnEntriesChanged(this);
}

void TBibo::AfterEntryChange() {
  Relayout();
  Repaint();
  EntriesChanged();
}

// ---- Layout ----

float TBibo::FitScale(TElement& e) {
  // Returns the scale at which the entry fits between the margins. With a cell of 106 and margins
  // of 10, room is 86; an entry of 400 by 200 gives min(1, 86/400, 86/200) = 0.215.
  SetupCanvas();
  const TFloatRect b = e.GetBounds(Canvas());
  const std::int32_t cw = CellWidth(), ch = CaptionHeight();
  const double room = double(cw - 2 * ch);
  const double w = double(b.x2) - b.x1, h = double(b.y2) - b.y1;
  // An axis without extent does not limit the scale.
  double s = 1.0;
  if (w > 0 && std::isfinite(w)) s = std::min(s, room / w);
  if (h > 0 && std::isfinite(h)) s = std::min(s, room / h);
  if (!std::isfinite(s) || s > 1.0) s = 1.0;
  s = std::nearbyint(s * 1000.0) / 1000.0;
  // DrawCell divides by the scale, so it must not become zero or negative, as it would in a cell
  // without room.
  if (s < 0.01) s = 0.01;
  return float(s);
}

std::int32_t TBibo::DrawCell(TElement& e, std::int32_t col, std::int32_t above, std::int32_t top) {
  const std::int32_t cw = CellWidth(), ch = CaptionHeight();
  const std::int32_t cols = UsedColumns();
  TBauteil* comp = AsComponent(&e);
  const float s = FitScale(e);
  // Zoom belongs to the whole view and changes from cell to cell. SetupCanvas has to follow, so
  // that the bounds and the drawing below use this entry's scale.
  Zoom = s;
  SetupCanvas();
  gdi::Canvas& c = Canvas();
  TFloatRect b = e.GetBounds(c);

  // From here on positions are in element units, which are pixels divided by s. For the entry of
  // 400 by 200 at 0.215, room is 86 / 0.215 = 400, so mx is 0 and my is 100 when there are several
  // columns.
  const double room = double(cw - 2 * ch) / s;
  const double mx = (room - (double(b.x2) - b.x1)) / 2;
  // A single column has no fixed cell height to centre in; there the cell's bottom follows the
  // entry.
  double my = cols >= 2 ? (room - (double(b.y2) - b.y1)) / 2 : 0.0;
  // In caption mode LayoutRows has already added this margin to top; with hover hints it is added
  // here instead.
  if (HintMode) my += ch / s;
  const double wantX = ch / s + mx + double(cw) * col / s;
  const double wantY = top / s + my;
  const double dx = wantX - b.x1, dy = wantY - b.y1;
  // Small deviations stay, so that repeated layouts do not creep.
  if (std::fabs(dx) > 10 || std::fabs(dy) > 10) {
    // Layout changes the stored coordinates of the entry itself, in a measuring pass as well. The
    // limit of 10 above is in element units, not pixels.
    e.MoveBy({float(dx), float(dy)});
    b = e.GetBounds(c);
  }

  const bool caption = !HintMode && comp && !comp->Description.empty();
  std::int32_t textW = 0, textH = 0;
  if (caption) {
    // Starts at a sixth of the cell width, at most 24, and shrinks until the text takes no more
    // than 94% of the cell. A cell of 106 starts at 18 and allows 99 pixels.
    std::int32_t size = std::min<std::int32_t>(gdi::RoundEven(cw / 6.0), 24);
    const auto measure = [&] {
      c.font = gdi::Font{};
      c.font.name = "Arial";
      c.font.height = size;
      c.font.color = CaptionBlue;
      // The text is measured in pixels, the unit of cw; the element mapping is put back straight
      // afterwards because the code below relies on it.
      PixelMapping(*this);
      const gdi::Size ext = c.TextExtent(comp->Description);
      SetupCanvas();
      textW = ext.cx;
      textH = ext.cy;
    };
    measure();
    while (textW > 0.94 * cw && size >= 5) {
      --size;
      measure();
    }
    // The loop above does not go below 4, so this applies when the starting size was already 3 or
    // less, as in a cell 20 pixels wide. The -1 suppresses the text and counts as height 0 below.
    if (size <= 3) textW = textH = -1;  // too small to be written
  }

  std::int32_t bottom;
  if (cols >= 2) {
    bottom = AddSat(top, cw);
  } else {
    // Taken from the actual bounds rather than from the wanted position, since a small deviation
    // may have been left uncorrected.
    bottom = gdi::RoundEven(double(b.y2) * s);
    if (caption) bottom = AddSat(bottom, std::max(textH, 0) + ch);
  }
  // A measuring pass ends here: the entry has been placed and its bottom is known, but nothing has
  // been painted.
  if (Measuring) return bottom;

  // Entries far outside what is painted are not drawn.
  const gdi::Rect dev = e.GetDeviceRect(c);
  // Without a clip region the whole back buffer counts as visible. The test below leaves a slack
  // of one cell width above and below.
  const gdi::Region* clipRegion = c.ClipRegion();
  const gdi::Rect clip = clipRegion ? clipRegion->Bounds()
                                    : gdi::Rect{0, 0, BackBuffer().width(), BackBuffer().height()};
  if (dev.bottom < clip.top - cw || dev.top > clip.bottom + cw) return bottom;

  PixelMapping(*this);
  c.brush = {PaletteColor(comp && comp->Highlighted ? 3 : 2), gdi::bsSolid};
  // Keeps the background off the black separators: the vertical one is at cw * col, and the line
  // under the row above is at y = above.
  const std::int32_t x1 = cw * col + 1 + (col >= 1 ? 1 : 0);
  const std::int32_t y1 = above < 0 ? 1 : above + 2;
  // Has to add the same amount as lower in LayoutRows, which draws the separator at that height.
  const std::int32_t y2 = bottom + (!HintMode || cols == 1 ? ch : 0);
  c.FillRect({x1, y1, (col + 1) * cw, y2});
  if (caption && textH >= 0) {
    c.SetBkMode(gdi::TRANSPARENT);
    c.TextOut(cw * col + cw / 2 - textW / 2, bottom - textH + ch / 2, comp->Description);
  }
  SetupCanvas();
  c.pen.mode = gdi::pmCopy;
  e.Draw(c);
  PixelMapping(*this);
  return bottom;
}

std::int32_t TBibo::LayoutRows() {
  // Rebuilt on every pass, painting included. Entries are taken in order, so the bottom of the
  // cell above is already there when it is looked up: with 3 columns, entry 4 is in column 1 below
  // entry 1.
  RowBottoms.clear();
  const std::int32_t cols = UsedColumns(), cw = CellWidth(), ch = CaptionHeight();
  // Caption mode and a single column get an extra margin below. With 3 columns and cells of 106,
  // rows end at 106 and 212 with hover hints, and at 126 and 252 with captions.
  const std::int32_t lower = !HintMode || cols == 1 ? ch : 0;
  gdi::Canvas& c = Canvas();
  for (std::size_t k = 0; k < Elements.size(); ++k) {
    const std::int32_t col = std::int32_t(k % std::size_t(cols));
    const std::int32_t above = k >= std::size_t(cols) ? RowBottoms[k - std::size_t(cols)] : -1;
    const std::int32_t top = std::max(above, 0) + (HintMode ? 0 : ch);
    const std::int32_t bottom = AddSat(DrawCell(*Elements[k], col, above, top), lower);
    RowBottoms.push_back(bottom);
    if (!Measuring) {
      PixelMapping(*this);
      c.brush = {Black, gdi::bsSolid};
      c.FillRect({cw * col, bottom, cw * (col + 1), bottom + 1});
    }
  }
  if (!Measuring) {
    PixelMapping(*this);
    c.brush = {Black, gdi::bsSolid};
    for (std::int32_t k = 1; k < cols; ++k) c.FillRect({cw * k, 0, cw * k + 1, Height()});
  }
  if (RowBottoms.empty()) return 0;
  // Relayout adds the margins taken off here, so both have to change together. With hover hints, a
  // last bottom of 212 and margins of 10, this returns 192 and Relayout gets 192 + 10 + 10 = 212.
  return RowBottoms.back() + (HintMode ? 0 : ch) - 2 * ch;
}

void TBibo::Relayout() {
  // The width comes first because cell width, margins and scales all derive from it.
  if (Host() && Width() != Host()->ClientWidth())
    SetBounds(Left(), Top(), Host()->ClientWidth(), Height());
  // This pass fills RowBottoms and moves the entries without painting; callers that want the
  // result on screen follow with Repaint.
  Measuring = true;
  const std::int32_t result = LayoutRows();
  Measuring = false;
  const std::int32_t ch = CaptionHeight();
  const std::int32_t h = result + ch + (HintMode ? ch : 0);
  const std::int32_t client = HostClientHeight();
  // The view fills at least the visible height of its host and is never less than 1 pixel high,
  // even without entries.
  const std::int32_t height = std::max(h >= client ? h : client, 1);
  if (height != Height()) SetBounds(Left(), Top(), Width(), height);
}

void TBibo::Paint() {
  HideEntryHint();
  gdi::Canvas& c = Canvas();
  PixelMapping(*this);
  c.brush = {PaletteColor(2), gdi::bsSolid};
  c.FillRect({0, 0, Width(), Height()});
  LayoutRows();
  // What was painted over the marker is fresh; drawing it again keeps it shown.
  if (MarkerShown) {
    // Not done through DrawInsertMarker, which would flip MarkerShown and draw outside the clip
    // region, where the old marker is still visible and a second XOR would erase it.
    PixelMapping(*this);
    c.pen = {MarkerRed, 1, gdi::psClear, gdi::pmXor};
    c.brush = {MarkerRed, gdi::bsSolid};
    c.Rectangle(MarkerPos.x, MarkerPos.y, MarkerPos.x + MarkerSize + 1,
                MarkerPos.y + MarkerSize + 1);
    // Takes the XOR mode off the canvas so that later drawing does not inherit it.
    c.pen = {};
  }
}

std::int32_t TBibo::EntryAt(int x, int y) {
  const std::int32_t cw = CellWidth();
  if (cw <= 0 || x < 0) return -1;
  const std::int32_t cols = UsedColumns();
  // The leftover pixels at the right belong to the last column: with a width of 320 and cells of
  // 106, x = 319 gives 3 and is cut to 2.
  const std::int32_t col = std::min(x / cw, cols - 1);
  // The two lists can differ in length between a change of the entries and the next layout.
  const std::size_t n = std::min(Elements.size(), RowBottoms.size());
  for (std::size_t k = std::size_t(col); k < n; k += std::size_t(cols)) {
    const std::int32_t above = k >= std::size_t(cols) ? RowBottoms[k - std::size_t(cols)] : 0;
    // Both ends are inclusive and the search runs downwards, so a point on a separator belongs to
    // the upper entry.
    if (above <= y && y <= RowBottoms[k]) return std::int32_t(k);
  }
  return -1;
}

void TBibo::DrawEntry(std::int32_t i) {
  if (i < 0 || std::size_t(i) >= RowBottoms.size()) return;
  const std::int32_t cols = UsedColumns(), cw = CellWidth();
  const std::int32_t col = i % cols;
  const std::int32_t above = i >= cols ? RowBottoms[std::size_t(i - cols)] : 0;
  // The extra pixel at the bottom takes in the separator under the cell.
  InvalidateRect({Left() + cw * col, Top() + above, Left() + cw * (col + 1),
                  Top() + RowBottoms[std::size_t(i)] + 1});
  Update();
}

void TBibo::DrawInsertMarker() {
  gdi::Canvas& c = Canvas();
  // The marker is XORed onto the view, so drawing it a second time at the same place removes it.
  // MarkerPos must therefore not change while MarkerShown is set. Mapping, clip, pen and brush are
  // put back at the end.
  const int depth = c.SaveDC();
  PixelMapping(*this);
  c.SelectClipRegion(nullptr);
  c.pen = {MarkerRed, 1, gdi::psClear, gdi::pmXor};
  c.brush = {MarkerRed, gdi::bsSolid};
  // Without an outline the fill leaves the right and bottom edges out.
  c.Rectangle(MarkerPos.x, MarkerPos.y, MarkerPos.x + MarkerSize + 1, MarkerPos.y + MarkerSize + 1);
  c.RestoreDC(depth);
  MarkerShown = !MarkerShown;
}

void TBibo::EraseMarker() {
  if (MarkerShown) DrawInsertMarker();
}

// ---- Mouse ----

void TBibo::MoveHighlight(std::int32_t i) {
  // The other highlights go first, so that one at most is left; an index of -1 matches no entry
  // and clears them all.
  for (std::size_t j = 0; j < Elements.size(); ++j) {
    TBauteil* c = AsComponent(Elements[j].get());
    if (!c || std::int32_t(j) == i || !c->Highlighted) continue;
    c->Highlighted = false;
    DrawEntry(std::int32_t(j));
  }
  if (i < 0 || std::size_t(i) >= Elements.size()) return;
  TBauteil* c = AsComponent(Elements[std::size_t(i)].get());
  if (c && !c->Highlighted) {
    c->Highlighted = true;
    DrawEntry(i);
    DragIndex = i;
  }
}

void TBibo::MouseMove(vcl::TShiftState shift, int x, int y) {
  // Pressed at (50, 50), a move to (52, 52) is still a click, while (53, 50) starts the drag. From
  // then on moves go to DragTo, and neither hints nor highlight follow the mouse.
  if (dragPending_ && (shift & vcl::ssLeft) &&
      (std::abs(x - pressPoint_.x) >= DragThreshold ||
       std::abs(y - pressPoint_.y) >= DragThreshold)) {
    dragPending_ = false;
    dragging_ = true;
    HideEntryHint();
  }
  if (dragging_) {
    DragTo(x, y);
    return;
  }
  const std::int32_t i = EntryAt(x, y);
  if (HintMode && i != EntryHint.Index) {
    HideEntryHint();
    Update();
  }
  if (!(shift & vcl::ssLeft) && !HoverSuspended) MoveHighlight(i);
  // Asked again because a repaint caused by the new highlight runs Paint, which closes the hint
  // and resets Index.
  if (HintMode && i != EntryHint.Index) {
    HideEntryHint();
    EntryHint.Index = i;
    TBauteil* c = i >= 0 && std::size_t(i) < Elements.size()
                      ? AsComponent(Elements[std::size_t(i)].get())
                      : nullptr;
    if (c && !c->Description.empty() && std::size_t(i) < RowBottoms.size()) {
      const std::int32_t cw = CellWidth();
      std::int32_t bottom = RowBottoms[std::size_t(i)];
      // Not below what the scroll box shows.
      bottom = std::min(bottom, HostScrollY() + HostClientHeight());
      const QPoint screen = mapToGlobal(QPoint(cw * (i % UsedColumns()), bottom));
      EntryHint.ShowAt(c->Description, screen + QPoint(-4, 1));
    }
  }
}

void TBibo::MouseDown(vcl::TMouseButton button, vcl::TShiftState, int x, int y) {
  if (SkipNextDown) {
    SkipNextDown = false;
    return;
  }
  const std::int32_t i = EntryAt(x, y);
  // Keeps the highlight on the pressed entry while the mouse moves on, so that a menu command acts
  // on that entry. DblClick, MouseLeave and DragOver end it.
  HoverSuspended = true;
  // The press moves the highlight to the entry pressed, so that it is the one dragged.
  MoveHighlight(i);
  if (button == vcl::mbLeft && i >= 0) {
    DragIndex = i;
    TargetIndex = i;
    // Without a transfer stream no drag can start. The stream is filled at the press, before it is
    // known whether a drag follows, so any earlier content is lost. The pressed entry alone is
    // selected while the elements are saved.
    if (DragStream) {
      DragStream->Clear();
      for (std::size_t j = 0; j < Elements.size(); ++j)
        Elements[j]->SetSelected(std::int32_t(j) == i);
      SaveElements(*DragStream, true);
      for (auto& e : Elements) e->SetSelected(false);
      dragPending_ = true;
      pressPoint_ = {x, y};
      TransferRefused = false;
      DragCursor = vcl::crDrag;
    }
  } else if (button == vcl::mbRight && PopupMenu) {
    PopupMenu->popup(QCursor::pos());
  }
}

void TBibo::MouseUp(vcl::TMouseButton, vcl::TShiftState, int x, int y) {
  dragPending_ = false;
  if (!dragging_) return;
  // Brings target, local point and acceptance up to date for the place of release.
  DragTo(x, y);
  dragging_ = false;
  // A target that refused counts as none. The drag state is copied and reset before DoEndDrag, so
  // its callback already finds Dragging() false.
  QObject* target = dragAccepted_ && dragTarget_ ? dragTarget_ : nullptr;
  const QPoint local = dragLocal_;
  dragTarget_ = nullptr;
  dragAccepted_ = false;
  SetCursor(vcl::crDefault);
  DoEndDrag(target, local.x(), local.y());
}

void TBibo::DblClick() {
  EditEntry();
  SkipNextDown = true;
  HoverSuspended = false;
}

void TBibo::MouseLeave() {
  HoverSuspended = false;
}

void TBibo::leaveEvent(QEvent* event) {
  TEditor::leaveEvent(event);
  // During a drag the mouse may leave the view without ending the suspended hover.
  if (!dragging_) MouseLeave();
}

TEditor* TBibo::EditorAt(QPoint screen, QPoint& local) {
  // The widget found may be a child of an editor, so the parents are searched up to the nearest
  // editor. If there is none, local stays as it was.
  QWidget* w = DragTargetAt ? DragTargetAt(screen) : QApplication::widgetAt(screen);
  for (; w; w = w->parentWidget()) {
    if (auto* ed = dynamic_cast<TEditor*>(w)) {
      local = ed->mapFromGlobal(screen);
      return ed;
    }
  }
  return nullptr;
}

void TBibo::DragTo(int x, int y) {
  const QPoint screen = mapToGlobal(QPoint(x, y));
  QPoint local;
  TEditor* target = EditorAt(screen, local);
  // The old target is told of the leave before the new one hears of the enter. The target can be
  // this view itself, which is how entries are reordered.
  if (dragTarget_ && dragTarget_ != target) {
    bool ignored = false;
    const QPoint leave = dragTarget_->mapFromGlobal(screen);
    dragTarget_->DragOver(this, leave.x(), leave.y(), vcl::dsDragLeave, ignored);
  }
  const bool entering = target != dragTarget_;
  dragTarget_ = target;
  dragLocal_ = local;
  dragAccepted_ = false;
  if (target)
    target->DragOver(this, local.x(), local.y(), entering ? vcl::dsDragEnter : vcl::dsDragMove,
                     dragAccepted_);
  // Read after DragOver, because the target may have changed DragCursor there.
  SetCursor(dragAccepted_ ? DragCursor : vcl::crNoDrop);
}

void TBibo::DragOver(QObject*, int x, int y, vcl::TDragState, bool& accept) {
  DragCursor = vcl::crDrag;
  // Near the top or bottom of what is shown the view scrolls, and the cursor is set again where
  // it is so that another drag-over follows.
  const std::int32_t visibleTop = HostScrollY();
  // y counts from the top of the whole view, so the scrolled part is taken off: scrolled by 100, y
  // = 110 is 10 pixels from the visible top and scrolls up by 16.
  const std::int32_t fromTop = y - visibleTop;
  if (Host() && (fromTop < AutoScrollBand || fromTop > HostClientHeight() - AutoScrollBand)) {
    const int before = Host()->VertPosition();
    // The marker must go while the view is still where it was drawn; after scrolling, a second XOR
    // would miss it.
    EraseMarker();
    Host()->SetVertPosition(before + (fromTop < AutoScrollBand ? -AutoScrollStep : AutoScrollStep));
    Update();
    // At the end of the scroll range the position no longer changes, and the chain of further
    // drag-overs stops.
    if (Host()->VertPosition() != before) QCursor::setPos(QCursor::pos());
  }
  const std::int32_t i = EntryAt(x, y);
  if (i >= 0) {
    TargetIndex = i;
    if (i != DragIndex) {
      // Erased before MarkerPos changes, since the second drawing has to hit the old place. With 3
      // columns and cells of 106, hovering entry 4 with hover hints on puts the marker at (107,
      // 107).
      EraseMarker();
      const std::int32_t cols = UsedColumns(), col = i % cols;
      MarkerPos.x = CellWidth() * col + (col >= 1 ? 1 : 0);
      MarkerPos.y = i >= cols ? RowBottoms[std::size_t(i - cols)] + 1 : HostScrollY();
      DrawInsertMarker();
    }
  }
  // Dropping an entry on itself or outside the cells is refused.
  accept = TargetIndex != DragIndex && i >= 0;
  if (!accept) EraseMarker();
  HoverSuspended = false;
}

void TBibo::DoEndDrag(QObject* target, int x, int y) {
  if (OnEntryDragEnd) OnEntryDragEnd(this, target, x, y);
  EraseMarker();
  if (target == this) {
    // The size is read after the callback, so the index checks hold for the list as it is now.
    const std::size_t n = Elements.size();
    if (DragIndex >= 0 && TargetIndex >= 0 && std::size_t(DragIndex) < n &&
        std::size_t(TargetIndex) < n && DragIndex != TargetIndex) {
      // TargetIndex is the final position, as the entry is taken out before it is put in. In A B C
      // D, moving 0 to 2 gives B C A D, and moving 3 to 1 gives A D B C: downwards it lands behind
      // the target, upwards before it.
      auto moved = std::move(Elements[std::size_t(DragIndex)]);
      Elements.erase(Elements.begin() + DragIndex);
      Elements.insert(Elements.begin() + TargetIndex, std::move(moved));
      Relayout();
      Repaint();
      EntriesChanged();
    }
    DragIndex = TargetIndex;
  }
}

// ---- Commands ----

TBauteil* TBibo::HighlightedEntry() {
  // Searched from the end, so the last one wins if several are highlighted.
  for (std::size_t j = Elements.size(); j-- > 0;)
    if (TBauteil* c = AsComponent(Elements[j].get()); c && c->Highlighted) return c;
  return nullptr;
}

void TBibo::MoveEntryFirst() {
  // SendToBack works on the selection, so the highlight is turned into one for the call. Both are
  // cleared afterwards, unlike in MoveEntryUp and MoveEntryDown, where the highlight stays and the
  // command can be repeated.
  for (auto& e : Elements) {
    TBauteil* c = AsComponent(e.get());
    e->SetSelected(c && c->Highlighted);
  }
  SendToBack();
  for (auto& e : Elements) {
    e->SetSelected(false);
    if (TBauteil* c = AsComponent(e.get())) c->Highlighted = false;
  }
  AfterEntryChange();
}

void TBibo::MoveEntryLast() {
  for (auto& e : Elements) {
    TBauteil* c = AsComponent(e.get());
    e->SetSelected(c && c->Highlighted);
  }
  BringToFront();
  for (auto& e : Elements) {
    e->SetSelected(false);
    if (TBauteil* c = AsComponent(e.get())) c->Highlighted = false;
  }
  AfterEntryChange();
}

void TBibo::MoveEntryUp() {
  TBauteil* h = HighlightedEntry();
  if (!h) return;
  // The search cannot fail, because h comes from this list; stepping to a neighbour is valid once
  // the end of the list has been ruled out.
  const auto it =
      std::find_if(Elements.begin(), Elements.end(), [h](const auto& e) { return e.get() == h; });
  if (it == Elements.begin()) return;
  std::iter_swap(it, it - 1);
  AfterEntryChange();
}

void TBibo::MoveEntryDown() {
  TBauteil* h = HighlightedEntry();
  if (!h) return;
  const auto it =
      std::find_if(Elements.begin(), Elements.end(), [h](const auto& e) { return e.get() == h; });
  if (it + 1 == Elements.end()) return;
  std::iter_swap(it, it + 1);
  AfterEntryChange();
}

void TBibo::DeleteEntry() {
  const std::string question = Language == 1 ? "Delete component from the library?"
                                             : "Bauteil aus der Bibliothek l\xF6schen?";
  if (win::MessageBox(this, question, "Tarvo", win::MB_OKCANCEL | win::MB_ICONQUESTION) !=
      win::IDOK)
    return;
  // The library keeps no undo steps: the highlighted entries simply go.
  ForgetReferences(*this);
  std::erase_if(Elements, [](const auto& e) {
    const TBauteil* c = AsComponent(e.get());
    // Entries marked Undeletable stay, even when highlighted.
    return c && c->Highlighted && !e->Undeletable;
  });
  for (auto& e : Elements) e->SetSelected(false);
  AfterEntryChange();
}

void TBibo::Clear() {
  // Neither lays out nor reports the change; that is left to the caller.
  ForgetReferences(*this);
  Elements.clear();
  RowBottoms.clear();
}

void TBibo::KeepComponentsOnly() {
  ForgetReferences(*this);
  // Filtering comes first, since the cast in the loop below is valid for components alone.
  // RowBottoms keeps its old length until the next layout.
  std::erase_if(Elements, [](const auto& e) { return e->Kind != ekBauteil; });
  for (auto& e : Elements) static_cast<TBauteil&>(*e).SetNumber(0);
}

void TBibo::NewEntry() {
  // Nothing else may be selected when MakeComponent runs, so that the new entry is made from the
  // rectangle below and not from existing entries.
  for (auto& e : Elements) {
    e->SetSelected(false);
    if (TBauteil* c = AsComponent(e.get())) c->Highlighted = false;
  }
  auto rect = std::make_unique<TRechteck>();
  rect->Rect = {200, 200, 400, 400};
  SetElementEvents(*rect, ElementEvents());
  rect->SetSelected(true);
  Elements.push_back(std::move(rect));
  MakeComponent();
  Relayout();
  Repaint();
  // Scrolls down to the new entry at the end of the list, after Relayout has set the new height.
  if (Host()) Host()->SetVertPosition(Host()->VertRange());
  EntriesChanged();
}

void TBibo::EditEntry() {
  if (TBauteil* c = HighlightedEntry()) EditComponent(*c);
  // Runs without a highlighted entry too. An edited component can have other bounds, so scale and
  // position are worked out again.
  Relayout();
  Repaint();
  EntriesChanged();
}

}  // namespace tarvo
