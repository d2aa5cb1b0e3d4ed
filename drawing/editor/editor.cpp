// Page state, the mapping of every canvas the page is drawn on, painting and printing.
#include "drawing/editor/editor.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "drawing/model/globals.h"
#include "platform/vcl/scrollbox.h"

namespace tarvo {
namespace {

constexpr gdi::Color GridContrastColor = 0xC0C0C0;

// Printing is program-wide; it is false again on every way out of a print.
class PrintingScope {
 public:
  PrintingScope() { Printing = true; }
  ~PrintingScope() { Printing = false; }
  PrintingScope(const PrintingScope&) = delete;
  PrintingScope& operator=(const PrintingScope&) = delete;
};

bool Intersects(const gdi::Rect& a, const gdi::Rect& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

}  // namespace

const TPalette& DefaultScreenPalette() {
  static const TPalette palette{gdi::RGB(255, 254, 242), gdi::RGB(240, 240, 240),
                                gdi::RGB(232, 238, 248), gdi::RGB(190, 200, 255)};
  return palette;
}

TEditor::TEditor(QWidget* owner) : vcl::TPaintBox(owner) {
  events_.OnTextChanged = [this](TElement* e) { ResolveTextVariable(e); };
  events_.OnSetupCanvas = [this](TElement* e) { PrepareElementCanvas(e); };
  SetZoom(0.2f);
  Printing = false;
  LoadToolCursors();
}

TEditor::~TEditor() {
  Changer.Clear();
  NodeEditElement = nullptr;
  DestroyElements();
}

void TEditor::DestroyElements() {
  // Nothing may refer to an element once it is gone.
  ForgetElementReferences();
  Elements.clear();
}

void TEditor::ForgetElementReferences() {
  Changer.Clear();
  NodeEditElement = nullptr;
  NodeEditIndex = -1;
  LibraryDropElement = nullptr;
}

TElementEvents TEditor::ElementEvents() {
  return events_;
}

void TEditor::FireChange() {
  if (OnChange) OnChange(this);
}

std::int32_t TEditor::UsedGrid() const {
  return std::max<std::int32_t>(Grid, 1);
}

std::int32_t TEditor::UsedPageWidth() const {
  return std::clamp<std::int32_t>(PageWidth, 1, MaxPageMillimetres);
}

std::int32_t TEditor::UsedPageHeight() const {
  return std::clamp<std::int32_t>(PageHeight, 1, MaxPageMillimetres);
}

float TEditor::MaxZoom() const {
  const double side = double(std::max(UsedPageWidth(), UsedPageHeight())) * 10.0;
  return std::max(float(gdi::RoundEven(30000.0 / side)), MinZoom);
}

gdi::Color TEditor::PaletteColor(std::uint8_t index) const {
  const TPalette& p = Palette && !Palette->empty() ? *Palette : DefaultScreenPalette();
  return index < p.size() ? p[index] : p.back();
}

void TEditor::SetupCanvas() {
  if (BitmapExport) {
    SetupBitmapCanvas();
    return;
  }
  if (MetafileExport) {
    SetupMetafileCanvas();
    return;
  }
  if (Printing && PrintCanvas) {
    // The print scales already hold the device's resolution per axis.
    gdi::Canvas& c = *PrintCanvas;
    c.SetMapMode(gdi::MM_ANISOTROPIC);
    c.SetWindowExt(1000, 1000);
    c.SetViewportExt(std::max(gdi::RoundEven(1000.0 * PrintScale.x), 1),
                     std::max(gdi::RoundEven(1000.0 * PrintScale.y), 1));
    c.SetWindowOrg(0, 0);
    c.SetViewportOrg(AddSat(PrintOrigin.x, -std::int64_t(PrintOffset.x)),
                     AddSat(PrintOrigin.y, -std::int64_t(PrintOffset.y)));
    return;
  }
  gdi::Canvas& c = Canvas();
  const std::int32_t ext = std::max(gdi::RoundEven(1000.0 * Zoom), 1);
  c.SetMapMode(gdi::MM_ISOTROPIC);
  c.SetWindowExt(1000, 1000);
  c.SetViewportExt(ext, ext);
  c.SetWindowOrg(0, 0);
  c.SetViewportOrg(Left(), Top());
}

void TEditor::SetupBitmapCanvas() {
  if (!ExportBitmap) return;
  gdi::Canvas& c = ExportBitmap->Canvas();
  const std::int32_t dpi = std::clamp<std::int32_t>(ExportDpi, 1, 2400);
  const std::int32_t ext = std::max(gdi::RoundEven(dpi * 100.0 / 25.4), 1);
  c.SetMapMode(gdi::MM_ISOTROPIC);
  c.SetWindowExt(1000, 1000);
  c.SetViewportExt(ext, ext);
  c.SetWindowOrg(0, 0);
  // The mapping places the area, so the elements need not move for an export.
  c.SetViewportOrg(-gdi::RoundEven(ExportOrigin.x * ext / 1000.0),
                   -gdi::RoundEven(ExportOrigin.y * ext / 1000.0));
}

void TEditor::SetupMetafileCanvas() {
  if (!MetafileCanvas) return;
  gdi::Canvas& c = *MetafileCanvas;
  const double scale = std::isfinite(MetafileScale) ? MetafileScale : 0.0;
  c.SetMapMode(gdi::MM_ISOTROPIC);
  c.SetWindowExt(1000, 1000);
  const std::int32_t ext = std::max(gdi::RoundEven(100.0 * scale), 1);
  c.SetViewportExt(ext, ext);
  c.SetViewportOrg(-gdi::RoundEven(MetafileOrigin.x / 10.0 * scale),
                   -gdi::RoundEven(MetafileOrigin.y / 10.0 * scale));
  c.SetWindowOrg(0, 0);
}

void TEditor::SetZoom(float z) {
  if (!std::isfinite(z)) z = 0.2f;
  Zoom = std::clamp(z, MinZoom, MaxZoom());
  SetBounds(Left(), Top(), gdi::RoundEven(double(UsedPageWidth()) * Zoom * 10.0),
            gdi::RoundEven(double(UsedPageHeight()) * Zoom * 10.0));
  Invalidate();
  if (OnCursorStatus) OnCursorStatus(this, "", "", "", "", Zoom, {-100, -100});
}

TFloatPoint TEditor::ClientToLogical(gdi::Point p) const {
  return {float(p.x / Zoom), float(p.y / Zoom)};
}

gdi::Point TEditor::LogicalToClient(TFloatPoint q) const {
  return {gdi::RoundEven(double(q.x) * Zoom), gdi::RoundEven(double(q.y) * Zoom)};
}

void TEditor::Paint() {
  gdi::Canvas& c = Canvas();
  // The page background over the control's rectangle, in device pixels.
  c.SetMapMode(gdi::MM_TEXT);
  c.SetWindowOrg(0, 0);
  c.SetViewportOrg(0, 0);
  c.brush.color = PaletteColor(BackColorIndex);
  c.brush.style = gdi::bsSolid;
  c.FillRect({Left(), Top(), Left() + Width(), Top() + Height()});

  SetupCanvas();
  if (GridVisible) DrawGrid(c);

  const gdi::Region* clipRegion = c.ClipRegion();
  const gdi::Rect surface{0, 0, BackBuffer().width(), BackBuffer().height()};
  const gdi::Rect clip = clipRegion ? clipRegion->Bounds() : surface;

  // The device clips what lies outside; the test only saves drawing what is not seen, so a
  // paint of the whole page on view draws without it.
  const gdi::Rect page{Left(), Top(), Left() + Width(), Top() + Height()};
  const bool wholePage = !clipRegion || QRegion(page.left, page.top, page.Width(), page.Height())
                                            .subtracted(clipRegion->qregion())
                                            .isEmpty();
  const std::size_t n = Elements.size() - (Creating && !Elements.empty() ? 1 : 0);
  for (std::size_t i = 0; i < n; ++i) {
    TElement& e = *Elements[i];
    if (BackgroundMode && !e.Background) continue;
    c.pen.mode = gdi::pmCopy;
    if (wholePage || Intersects(e.GetDeviceRect(c), clip)) e.Draw(c);
  }

  // The frame and the handles show through painting while their flags are set; they go by
  // invalidating what they covered.
  c.pen.mode = gdi::pmCopy;
  if (FrameShown) {
    Sizer.Draw(c);
    SetupCanvas();
  }
  if (NodesShown) {
    Changer.Draw(c);
    SetupCanvas();
  }
  c.pen.mode = gdi::pmCopy;
  for (const THilfslinieV& g : VGuides) g.Draw(c);
  for (const THilfslinieH& g : HGuides) g.Draw(c);
  if (ComponentMode && RefMarker) RefMarker->Draw(c);
  SetupCanvas();
  if (CrossHair.Shown) CrossHair.Draw(c);
}

void TEditor::DrawGrid(gdi::Canvas& canvas) {
  const std::int32_t grid = UsedGrid();
  // Spacing below 5 pixels is not drawn.
  if (gdi::RoundEven(double(grid) * Zoom) < 5) return;

  const gdi::Color colour = GridContrast ? GridContrastColor : PaletteColor(GridColorIndex);

  const double zoom = Zoom;
  const std::int32_t x0 = gdi::RoundEven(HostScrollX() / zoom);
  const double w = HostClientWidth() / zoom;
  const std::int32_t y0 = gdi::RoundEven(HostScrollY() / zoom);
  const std::int32_t y1 = AddSat(gdi::RoundEven(HostClientHeight() / zoom), y0);
  const std::int32_t x1 = AddSat(gdi::RoundEven(w), x0);

  // A solid one-pixel line across or down the page covers the pixels from its first point to
  // the one before its last: a rectangle one pixel wide, which fills at once.
  const int depth = canvas.SaveDC();
  std::vector<gdi::Rect> rects;
  const auto line = [&](gdi::Point a, gdi::Point b) {
    const gdi::Point p = canvas.LPtoDP(a), q = canvas.LPtoDP(b);
    if (p.x == q.x)
      rects.push_back({p.x, std::min(p.y, q.y), AddSat(p.x, 1), std::max(p.y, q.y)});
    else
      rects.push_back({std::min(p.x, q.x), p.y, std::max(p.x, q.x), AddSat(p.y, 1)});
  };
  // Lines at every multiple of the spacing from the first one up to the first beyond the page,
  // of which only those over the visible part are drawn (the rest would be clipped away).
  const auto lines = [&](std::int64_t pageUnits, std::int32_t lo, std::int32_t hi, auto draw) {
    const std::int64_t last = pageUnits / grid + 1;  // the first multiple beyond the page
    const std::int64_t first = std::max<std::int64_t>(1, std::int64_t(lo) / grid);
    const std::int64_t end = std::min<std::int64_t>(last, std::int64_t(hi) / grid + 1);
    for (std::int64_t k = first; k <= end; ++k) draw(gdi::SaturateToInt(double(k) * grid));
  };
  lines(std::int64_t(UsedPageWidth()) * 10, x0, x1, [&](std::int32_t x) {
    line({x, y0}, {x, y1});
  });
  lines(std::int64_t(UsedPageHeight()) * 10, y0, y1, [&](std::int32_t y) {
    line({x0, y}, {x1, y});
  });
  canvas.SetMapMode(gdi::MM_TEXT);
  canvas.SetWindowOrg(0, 0);
  canvas.SetViewportOrg(0, 0);
  canvas.brush = {colour, gdi::bsSolid};
  for (const gdi::Rect& r : rects) canvas.FillRect(r);
  canvas.RestoreDC(depth);
}

void TEditor::PaintToPrinter(gdi::Canvas& canvas, gdi::Point origin, float scaleX, float scaleY,
                             gdi::Point offset, bool frame) {
  PrintCanvas = &canvas;
  PrintOrigin = origin;
  PrintScale = {std::isfinite(scaleX) ? scaleX : 0.0f, std::isfinite(scaleY) ? scaleY : 0.0f};
  PrintOffset = offset;
  {
    PrintingScope printing;
    SetupCanvas();
    if (frame) {
      const gdi::Rect page{0, 0, UsedPageWidth() * 10, UsedPageHeight() * 10};
      canvas.brush = {PaletteColor(1), gdi::bsSolid};
      canvas.FillRect(page);
      canvas.pen = gdi::Pen{GridContrastColor, 1, gdi::psDot, gdi::pmCopy};
      canvas.brush.style = gdi::bsClear;
      canvas.Rectangle(page.left, page.top, page.right, page.bottom);
      canvas.brush.style = gdi::bsSolid;
      canvas.pen.style = gdi::psSolid;
    }
    for (const auto& e : Elements) {
      canvas.pen.mode = gdi::pmCopy;
      e->Draw(canvas);
    }
  }
  PrintCanvas = nullptr;
}

void TEditor::InvalidateElement(TElement& element) {
  SetupCanvas();
  InvalidateRect(element.GetDeviceRect(Canvas()));
}

TElement* TEditor::ElementAt(gdi::Point device) {
  SetupCanvas();
  gdi::Canvas& c = Canvas();
  for (std::size_t i = Elements.size(); i-- > 0;) {
    TElement& e = *Elements[i];
    if (e.Background != BackgroundMode) continue;
    const gdi::Rect r = e.GetDeviceRect(c);
    if (device.x < r.left || device.x >= r.right || device.y < r.top || device.y >= r.bottom)
      continue;
    if (e.HitTest(c, device.x, device.y)) return &e;
  }
  return nullptr;
}

void TEditor::HideHint() {}

}  // namespace tarvo
