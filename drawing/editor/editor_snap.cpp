// Tool modes and their cursors, snapping to the grid, the guides and angle steps, and the
// coordinate status.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "drawing/editor/editor.h"
#include "drawing/model/component.h"
#include "drawing/model/globals.h"
#include "drawing/model/group.h"
#include "drawing/model/keystate.h"
#include "drawing/model/polyline.h"
#include "platform/vcl/keyboard.h"

namespace tarvo {
namespace {

// Drag offsets within this many device pixels of a guide land on it.
constexpr float GuideReach = 20;
// Angle steps beyond a quarter turn would point segments backwards.
constexpr std::int32_t MaxAngleStep = 90;
// BuildRegularPolygon clamps the corner count to between 3 and this value, so a count out of range
// still gives a closed shape of bounded size.
constexpr std::int32_t MaxPolygonCorners = 360;
constexpr std::size_t StatusTextLength = 40;

bool CtrlDown() {
  return vcl::AsyncKeyDown(vcl::VK_CONTROL);
}

// Millimetres with one decimal, in the decimal separator of the language.
std::string Millimetres(double units) {
  // Logical units are tenths of a millimetre: 123 units read as 12.3.
  double mm = units / 10.0;
  if (!std::isfinite(mm)) mm = 0;
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.1f", mm);
  std::string s = buf;
  // A small negative value such as -0.3 units prints as "-0.0", so the sign is dropped. This has
  // to come before the comma is put in, because the comparison is with a point.
  if (s == "-0.0") s = "0.0";
  if (Language == 0) std::replace(s.begin(), s.end(), '.', ',');
  return s;
}

std::string StatusText(const char* prefix, double units) {
  std::string s = prefix + Millimetres(units);
  if (s.size() > StatusTextLength) s.resize(StatusTextLength);
  return s;
}

// The connection offset that an element brings to grid placement.
TFloatPoint ConnectionOffsetOf(TElement& e, bool withGroups) {
  // The casts here rely on Kind matching the element's class. Groups count only when the caller
  // asks for them: SelectionGridOffset does, ElementGridOffset does not.
  if (e.Kind == ekBauteil) return static_cast<TBauteil&>(e).ConnectionOffset;
  if (withGroups && e.Kind == ekGruppe) return static_cast<TGruppe&>(e).GroupConnectionOffset();
  return {0, 0};
}

// A coordinate difference that cannot be used (from a corrupt record) moves nothing.
float Usable(float v) {
  return std::isfinite(v) ? v : 0.0f;
}

}  // namespace

// Expects ToolMode to be set already. The selection does not survive a change to a drawing tool,
// because the tools select what they create.
void TEditor::ApplyMode() {
  if (ToolMode != tmSelect) DeselectAll();
  switch (ToolMode) {
    case tmSelect:
      SetCursor(vcl::crDefault);
      break;
    case tmRectangle:
      SetCursor(crRechteck);
      break;
    case tmEllipse:
      SetCursor(crKreis);
      break;
    case tmPolyline:
    case tmJunction:
      SetCursor(vcl::crNone);  // the cross-hair shows the point
      break;
    case tmPolygon:
      SetCursor(crPolygon);
      break;
    case tmText:
      SetCursor(crText);
      break;
    case tmZoom:
      SetCursor(crLupe);
      break;
    case tmBitmap:
      SetCursor(crPixelBitmap);
      break;
    case tmTextBlock:
      SetCursor(crTextRect);
      break;
    case tmRegularPolygon:
      SetCursor(crVieleck);
      break;
    default:  // the place mode keeps the cursor
      break;
  }
  CrossHair.Enabled = ToolMode == tmPolyline || ToolMode == tmJunction;
  // A cross-hair left over from the previous mode goes away even if the new mode uses one too;
  // tools::Move draws it again when the mouse reaches another grid point.
  if (CrossHair.Shown) {
    SetupCanvas();
    CrossHair.Draw(Canvas());  // inverted: drawing it again erases it
    CrossHair.Shown = false;
  }
}

// The tests run from the lowest to the highest priority and each hit overwrites the one before:
// guides, then vertex handles, then the sizing handles of the frame. Over a guide and a sizing
// handle together, the sizing cursor wins.
void TEditor::UpdateHoverCursor(gdi::Point client) {
  SetupCanvas();
  gdi::Canvas& c = Canvas();
  // The scroll position is negated in 64 bits, where even the lowest 32-bit value has a positive
  // counterpart.
  const std::int32_t x = AddSat(client.x, -std::int64_t(HostScrollX()));
  const std::int32_t y = AddSat(client.y, -std::int64_t(HostScrollY()));
  vcl::TCursor cursor = vcl::crDefault;
  for (std::size_t i = VGuides.size(); i-- > 0;) {
    if (VGuides[i].HitTest(c, x, y)) cursor = vcl::crHSplit;
  }
  for (std::size_t i = HGuides.size(); i-- > 0;) {
    if (HGuides[i].HitTest(c, x, y)) cursor = vcl::crVSplit;
  }
  if (NodesShown && Changer.VertexAt(c, x, y) >= 0) cursor = crChanger;
  if (FrameShown) {
    // Handles that lie opposite each other differ by 4 in number and share a cursor. A point on no
    // handle keeps the cursor found so far.
    switch (Sizer.HandleAt(c, x, y)) {
      case 0:
      case 4:
        cursor = vcl::crSizeNWSE;
        break;
      case 1:
      case 5:
        cursor = vcl::crSizeNS;
        break;
      case 2:
      case 6:
        cursor = vcl::crSizeNESW;
        break;
      case 3:
      case 7:
        cursor = vcl::crSizeWE;
        break;
      default:
        break;
    }
  }
  if (cursor != Cursor()) SetCursor(cursor);
}

TFloatPoint TEditor::SnapToGrid(TFloatPoint p) const {
  if (ShiftDown() || !GridCapture) return p;
  const double grid = UsedGrid();
  // Half to even; the product is exact in a double for every float coordinate.
  const auto snap = [grid](float c) {
    if (!std::isfinite(c)) return c;
    // With a grid of 25, both 37.5 (1.5 steps) and 62.5 (2.5 steps) land on 50.
    return float(std::nearbyint(double(c) / grid) * grid);
  };
  return {snap(p.x), snap(p.y)};
}

// Takes the whole drag offset and returns it corrected so that a grabbed vertex, or an edge of the
// selection frame when GrabbedNode is -1, lands on a guide. The axes are handled separately, and
// Shift switches the pull off.
TFloatPoint TEditor::SnapToGuides(TFloatPoint offset) const {
  TFloatPoint result = offset;
  if (ShiftDown()) return result;
  const auto pull = [this](float edge, float d0, float guide, float& out) {
    // With an edge at 100, an offset of 48 and a guide at 150, d is -2 and the offset becomes 50.
    // Multiplying by Zoom makes the reach the same on screen at every scale. Each test starts from
    // the original offset, so corrections do not add up; the last guide within reach decides.
    const float d = (edge + d0) - guide;
    if (std::fabs(d * Zoom) < GuideReach) out = d0 - d;
  };
  if (GrabbedNode != -1) {
    const TFloatPoint* p = GrabbedNode >= 0 ? Changer.Point(std::size_t(GrabbedNode)) : nullptr;
    if (!p) return result;
    for (const THilfslinieV& g : VGuides) pull(p->x, offset.x, g.Position, result.x);
    for (const THilfslinieH& g : HGuides) pull(p->y, offset.y, g.Position, result.y);
    return result;
  }
  const TFloatRect& f = Sizer.Frame;
  for (const THilfslinieV& g : VGuides) {
    pull(f.x1, offset.x, g.Position, result.x);
    pull(f.x2, offset.x, g.Position, result.x);
  }
  for (const THilfslinieH& g : HGuides) {
    pull(f.y1, offset.y, g.Position, result.y);
    pull(f.y2, offset.y, g.Position, result.y);
  }
  return result;
}

// Turns the segment from anchor to moving onto a multiple of the step, measured from the vertical.
// With step 45, anchor (100, 100) and moving (40, 0), the angle is about 31 degrees, rounds to 45,
// and the result is (40, 40): x stays and y is recomputed. Ctrl suspends the snapping.
TFloatPoint TEditor::SnapAngle(TFloatPoint moving, TFloatPoint anchor) const {
  if (CtrlDown() || AngleCapture <= 0) return moving;
  const std::int32_t step = std::min(AngleCapture, MaxAngleStep);
  const float dx = anchor.x - moving.x;
  const float dy = anchor.y - moving.y;
  // A segment along an axis needs no turning, and a dy of zero could not be divided by.
  if (dx == 0 || dy == 0 || !std::isfinite(dx) || !std::isfinite(dy)) return moving;
  const float a = float(std::atan(double(dx) / double(dy)));
  const double degrees = std::nearbyint(double(a) * 180.0 / std::numbers::pi);
  const double steps = std::nearbyint(degrees / step);
  const double snapped = steps * step;
  // The tangent of zero cannot be a divisor below, so the vertical segment is built directly.
  if (snapped == 0) return {anchor.x, moving.y};
  return {moving.x, float(anchor.y - dx / std::tan(snapped * std::numbers::pi / 180.0))};
}

// Moves the whole selection by one common offset, so its elements keep their arrangement, and
// returns that offset. The reference is the first selected element unless a later one lies higher
// and not further right.
TFloatPoint TEditor::SelectionGridOffset() {
  TElement* ref = nullptr;
  TFloatPoint r;
  for (const auto& e : Elements) {
    if (!e->Selected) continue;
    const TFloatPoint p = e->GetRefPoint();
    if (!ref || (p.x <= r.x && p.y < r.y)) {
      ref = e.get();
      r = p;
    }
  }
  if (!ref) return {0, 0};
  const TFloatPoint conn = ConnectionOffsetOf(*ref, true);
  const TFloatPoint s = SnapToGrid(r);
  // With the reference at 12, a connection offset of 3 and a grid of 10, the move is 10 - 12 - 3 =
  // -5: the element goes to 7 and its connection to 10.
  const TFloatPoint d{Usable(s.x - r.x - conn.x), Usable(s.y - r.y - conn.y)};
  for (const auto& e : Elements) {
    if (e->Selected) e->MoveBy(d);
  }
  // The frame is computed from the elements' bounds, so it is refreshed after they have moved.
  UpdateSelectionFrame();
  return d;
}

TFloatPoint TEditor::ElementGridOffset(TElement& e) {
  const TFloatPoint r = e.GetRefPoint();
  const TFloatPoint conn = ConnectionOffsetOf(e, false);
  const TFloatPoint s = SnapToGrid(r);
  const float g = float(UsedGrid());
  // Within one spacing each way, as subtracting or adding the spacing until it fits would give.
  const auto wrap = [g](float d) {
    if (!std::isfinite(d)) return 0.0f;
    if (d > g) {
      // With a spacing of 10, -23 becomes -3. A whole multiple leaves no remainder and keeps one
      // spacing: 20 becomes 10, not 0.
      d = std::fmod(d, g);
      if (d <= 0) d += g;
    } else if (d < -g) {
      d = std::fmod(d, g);
      if (d >= 0) d -= g;
    }
    return d;
  };
  const TFloatPoint d{wrap(s.x - r.x - conn.x), wrap(s.y - r.y - conn.y)};
  e.MoveBy(d);
  UpdateSelectionFrame();
  return d;
}

bool TEditor::IsElementPoint(TFloatPoint p) {
  // While a chain is being drawn it is the last element and is left out; otherwise its own
  // floating point could count as a hit under the mouse.
  const std::size_t n = Elements.size() - (Creating && !Elements.empty() ? 1 : 0);
  for (std::size_t i = 0; i < n; ++i) {
    if (Elements[i]->HasPoint(p)) return true;
  }
  return false;
}

void TEditor::ShowCoordinates(gdi::Point client) {
  const TFloatPoint p = SnapToGrid(ClientToLogical(client));
  // The snapped point is converted back, so the pixel position reported belongs to the coordinates
  // shown and not to the raw mouse position.
  const gdi::Point back = LogicalToClient(p);
  const gdi::Point pixel = OffsetPoint(back, Left(), Top());
  const std::string xs = StatusText("X: ", p.x);
  const std::string ys = StatusText("Y: ", p.y);
  std::string dxs, dys;
  if (ButtonDown || Creating) {
    const TFloatPoint s = SnapToGrid(ClientToLogical(DownPoint));
    TFloatPoint d{p.x - s.x, p.y - s.y};
    if ((ToolMode == tmRectangle || ToolMode == tmEllipse) && CtrlDown()) {
      // The square the tool draws: the longer side, with its sign, on both axes.
      const float side = std::fabs(d.x) >= std::fabs(d.y) ? d.x : d.y;
      // A drag of 30 by -50 shows -50 for both, as SquareCorner makes it.
      d = {side, side};
    }
    dxs = StatusText("dX: ", d.x);
    dys = StatusText("dY: ", d.y);
  }
  if (OnCursorStatus) OnCursorStatus(this, xs, ys, dxs, dys, Zoom, pixel);
}

// Only the width counts; the box is taken as square. The first call creates the corners and later
// calls move the existing ones. A drag to the upper left makes r negative, which puts the centre
// on that side and turns the figure by half a turn.
void TEditor::BuildRegularPolygon(TElement& polygon, float left, float top, float right) {
  if (polygon.Kind != ekPolygon) return;
  auto& chain = static_cast<TPolygon&>(polygon);
  const std::int32_t n = std::clamp(NPolygonCorners, 3, MaxPolygonCorners);
  if (chain.Points.empty()) {
    for (std::int32_t i = 0; i < n; ++i) chain.Points.push_back({0, 0});
  }
  const float r = (right - left) / 2;
  const TFloatPoint centre{left + r, top + r};
  // The 90 degrees subtracted put corner 0 straight above the centre when the start angle is 0 and
  // r is positive. With four corners the next one is then at 0 degrees, to the right.
  for (std::size_t i = 0; i < chain.Points.size(); ++i) {
    const double alpha =
        (360.0 / n * double(i) + NPolygonStartAngle - 90) * std::numbers::pi / 180.0;
    chain.Points[i] = {float(centre.x + std::cos(alpha) * r),
                       float(centre.y + std::sin(alpha) * r)};
  }
  // The corners were written directly into the chain, so it has to be told.
  chain.PointsChanged();
}

}  // namespace tarvo
