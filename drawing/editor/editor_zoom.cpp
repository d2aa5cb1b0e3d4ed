// Zoom and view commands: what part of the page shows at which scale, the grid, the background
// layer and the extent of the drawing.
#include <QScrollBar>
#include <algorithm>
#include <optional>

#include "drawing/editor/editor.h"
#include "drawing/model/group.h"
#include "platform/vcl/scrollbox.h"

namespace tarvo {
namespace {
constexpr double ZoomStep = 1.4;
}  // namespace

void TEditor::CenterOn(TFloatPoint p) {
  const gdi::Point c = LogicalToClient(p);
  if (vcl::TScrollBoxEx* host = Host()) {
    // Halves toward zero, as integer division gives them.
    host->SetHorzPosition(AddSat(c.x, -std::int64_t(HostClientWidth() / 2)));
    host->SetVertPosition(AddSat(c.y, -std::int64_t(HostClientHeight() / 2)));
  }
  if (OnViewScrolled) OnViewScrolled(this, true, true);
}

void TEditor::ZoomToRect(const TFloatRect& r) {
  if (CrossHair.Shown) {
    SetupCanvas();
    CrossHair.Draw(Canvas());
    CrossHair.Shown = false;
  }
  const gdi::Point a = LogicalToClient({r.x1, r.y1});
  gdi::Point b = LogicalToClient({r.x2, r.y2});
  // A rectangle of no width or height counts one pixel, so nothing divides by zero.
  if (b.x == a.x) b.x = AddSat(b.x, 1);
  if (b.y == a.y) b.y = AddSat(b.y, 1);
  const double fx = double(HostClientWidth()) / (double(b.x) - a.x);
  const double fy = double(HostClientHeight()) / (double(b.y) - a.y);
  const double z = double(Zoom) * std::min(fx, fy);
  float zoom = z >= MaxZoom() ? MaxZoom() : float(z);
  if (!(zoom >= MinZoom)) zoom = MinZoom;  // also a negative factor of a reversed rectangle
  SetZoom(zoom);
  CenterOn({(r.x2 - r.x1) / 2 + r.x1, (r.y2 - r.y1) / 2 + r.y1});
}

namespace {
// The middle of the visible area in drawing units.
TFloatPoint VisibleCentre(const TEditor& e) {
  return e.ClientToLogical(
      {e.HostScrollX() + e.HostClientWidth() / 2, e.HostScrollY() + e.HostClientHeight() / 2});
}
}  // namespace

void TEditor::ZoomIn() {
  if (ButtonDown || Creating) return;
  if (!(MaxZoom() > Zoom)) return;
  const TFloatPoint c = VisibleCentre(*this);
  const double z = double(Zoom) * ZoomStep;
  SetZoom(z >= MaxZoom() ? MaxZoom() : float(z));
  CenterOn(c);
}

void TEditor::ZoomOut() {
  if (ButtonDown || Creating) return;
  if (!(double(Zoom) > 0.051)) return;
  const TFloatPoint c = VisibleCentre(*this);
  const double z = double(Zoom) / ZoomStep;
  SetZoom(double(MinZoom) >= z ? MinZoom : float(z));
  CenterOn(c);
}

void TEditor::ZoomPage() {
  const TFloatRect page{0, 0, float(UsedPageWidth() * 10.05), float(UsedPageHeight() * 10.05)};
  vcl::TScrollBoxEx* host = Host();
  if (!host) {
    ZoomToRect(page);
    return;
  }
  // The whole client area counts while the page is fitted.
  const Qt::ScrollBarPolicy v = host->verticalScrollBarPolicy();
  const Qt::ScrollBarPolicy h = host->horizontalScrollBarPolicy();
  host->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  host->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  ZoomToRect(page);
  host->setVerticalScrollBarPolicy(v);
  host->setHorizontalScrollBarPolicy(h);
}

namespace {
// r grown by percent of its width and height, kept on the page.
TFloatRect WithMargin(TFloatRect r, float percent, const TEditor& e) {
  const float mx = (r.x2 - r.x1) * percent / 100.0f;
  const float my = (r.y2 - r.y1) * percent / 100.0f;
  r.x1 = std::max(r.x1 - mx, 0.0f);
  r.y1 = std::max(r.y1 - my, 0.0f);
  r.x2 = std::min(r.x2 + mx, float(e.UsedPageWidth() * 10));
  r.y2 = std::min(r.y2 + my, float(e.UsedPageHeight() * 10));
  return r;
}
}  // namespace

void TEditor::ZoomElements() {
  TFloatRect r;
  DrawingExtent(r);
  ZoomToRect(WithMargin(r, ComponentMode ? 20.0f : 5.0f, *this));
}

void TEditor::ZoomSelection() {
  if (!FrameShown) return;
  UpdateSelectionFrame();
  ZoomToRect(WithMargin(Sizer.Frame, 5.0f, *this));
}

// The union of every element's bounds, both layers, taken directly: the selection, the frame and
// the handles stay as they are. With no element (or none that covers anything) the frame as last
// computed is the answer.
void TEditor::DrawingExtent(TFloatRect& r) {
  SetupCanvas();
  gdi::Canvas& c = Canvas();
  std::optional<TFloatRect> extent;
  for (const auto& e : Elements) extent = UnionBounds(extent, BoundsOf(*e, c));
  r = extent ? *extent : Sizer.Frame;
}

void TEditor::SetGrid(std::int32_t spacing) {
  Grid = spacing;
  GridVisible = true;
  HideFeedback();
  Repaint();
}

void TEditor::SetBackgroundEditing(bool on) {
  BackgroundFirst();
  BackColorIndex = on ? 1 : 0;
  GridColorIndex = on ? 0 : 1;
  BackgroundMode = on;
  for (const auto& e : Elements) SetElementSelected(*e, false);
  if (NodesShown) HideVertexHandles();
  if (FrameShown) HideSelectionFrame();
  Repaint();
  if (OnChange) OnChange(this);
}

int TEditor::LastBackgroundIndex() const {
  int i = -1;
  while (std::size_t(i + 1) < Elements.size() && Elements[std::size_t(i + 1)]->Background) ++i;
  return i;
}

void TEditor::BackgroundFirst() {
  std::stable_partition(Elements.begin(), Elements.end(),
                        [](const std::unique_ptr<TElement>& e) { return e->Background; });
}

}  // namespace tarvo
