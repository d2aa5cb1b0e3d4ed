/*
 * Turns drawing calls in logical units into calls on a Device in pixels. A drawing method maps its
 * points through the window and viewport origins and extents, then passes them on with a fresh
 * DeviceState built from the public pen, brush and font and the private modes. The mapping is
 * applied at the time of the call, so a change of origin or extent affects later drawing but not
 * the stored clip region, which is already in pixels. Extents are kept non-zero throughout,
 * because the conversions divide by them. SaveDC and RestoreDC copy this whole state to and from a
 * stack.
 */
#include "platform/gdi/canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace gdi {
namespace {

// Saturates instead of wrapping, so a point mapped far outside the surface stays on its own side
// of it.
std::int32_t Clamp(std::int64_t v) {
  return std::int32_t(std::clamp<std::int64_t>(v, std::numeric_limits<std::int32_t>::min(),
                                               std::numeric_limits<std::int32_t>::max()));
}

// Scaled offset plus origin: the offset is rounded first, then the origin added, as the
// platform's conversion does.
std::int32_t Map(std::int32_t v, std::int32_t fromOrg, std::int32_t num, std::int32_t den,
                 std::int32_t toOrg) {
  // The caller passes an extent as den, which is never 0. With v = 5, fromOrg = 0, num = 1, den =
  // 2 and toOrg = -10, 2.5 rounds to 3 and the result is -7; adding the origin before rounding
  // would turn -7.5 into -8.
  const long double scaled = (static_cast<long double>(v) - fromOrg) * num / den;
  return Clamp(std::int64_t(RoundAway(double(scaled))) + toOrg);
}

// Needed after mapping: a negative extent, such as the y-upwards default, swaps top and bottom.
Rect Normalized(Rect r) {
  if (r.left > r.right) std::swap(r.left, r.right);
  if (r.top > r.bottom) std::swap(r.top, r.bottom);
  return r;
}

// Zero counts as positive, which does not arise for extents since they are never 0.
std::int32_t Sign(std::int32_t v) {
  return v < 0 ? -1 : 1;
}

}  // namespace

// Derived from pixels and resolution: 960 pixels at 96 per inch give 254 mm. A resolution of 0 or
// less yields 0 instead of a division by zero.
Size Device::SizeMillimetres() const {
  const Size px = SizePixels();
  const Size ppi = PixelsPerInch();
  return {ppi.cx > 0 ? RoundAway(px.cx * 25.4 / ppi.cx) : 0,
          ppi.cy > 0 ? RoundAway(px.cy * 25.4 / ppi.cy) : 0};
}

// Keeps a pointer to the device, which must therefore outlive the canvas.
Canvas::Canvas(Device& device) : device_(&device) {
  // The extents a first switch to MM_ISOTROPIC starts from: 0.1 mm per unit, y upwards.
  const Size mm = device.SizeMillimetres();
  const Size px = device.SizePixels();
  // At least 1 on each axis, so a device that reports an empty size still leaves extents that can
  // be divided by.
  windowExt_ = {std::max(1, mm.cx * 10), std::max(1, mm.cy * 10)};
  viewportExt_ = {std::max(1, px.cx), -std::max(1, px.cy)};
}

// Pixels per logical unit, negative when the axis is mirrored; callers that want a length take the
// absolute value.
double Canvas::ScaleX() const {
  if (mapMode_ == MM_TEXT) return 1.0;
  return double(viewportExt_.cx) / double(windowExt_.cx);
}

double Canvas::ScaleY() const {
  if (mapMode_ == MM_TEXT) return 1.0;
  return double(viewportExt_.cy) / double(windowExt_.cy);
}

// Under MM_TEXT both extents read (1, 1), so the same formula reduces to a shift by the two
// origins.
Point Canvas::LPtoDP(Point p) const {
  const Size w = GetWindowExt(), v = GetViewportExt();
  return {Map(p.x, windowOrg_.x, v.cx, w.cx, viewportOrg_.x),
          Map(p.y, windowOrg_.y, v.cy, w.cy, viewportOrg_.y)};
}

// The inverse of LPtoDP, with the roles of window and viewport exchanged. Both directions round,
// so a point need not come back exactly when several logical units share a pixel.
Point Canvas::DPtoLP(Point p) const {
  const Size w = GetWindowExt(), v = GetViewportExt();
  return {Map(p.x, viewportOrg_.x, w.cx, v.cx, windowOrg_.x),
          Map(p.y, viewportOrg_.y, w.cy, v.cy, windowOrg_.y)};
}

Rect Canvas::ToDevice(std::int32_t l, std::int32_t t, std::int32_t r, std::int32_t b) const {
  const Point a = LPtoDP({l, t});
  const Point c = LPtoDP({r, b});
  return Normalized({a.x, a.y, c.x, c.y});
}

// Lengths are scaled here without origins. The returned clip points into this canvas, so the state
// must not be kept beyond the next change of the clip region or the life of the canvas.
DeviceState Canvas::CurrentDeviceState() const {
  DeviceState s;
  s.pen = pen;
  // A thin pen may scale to 0, which still draws one pixel: width 3 at a scale of 0.1 becomes 0.
  s.pen.width = pen.width <= 0 ? 0 : RoundAway(std::abs(pen.width * ScaleX()));
  s.brush = brush;
  s.font = font;
  if (font.height != 0) {
    // The scale loses its sign but the height keeps its own, because a negative height means
    // character height rather than cell height.
    std::int32_t h = RoundAway(font.height * std::abs(ScaleY()));
    // A height that rounds to 0 would ask for the default size, so it becomes one pixel with the
    // original sign.
    if (h == 0) h = font.height < 0 ? -1 : 1;
    s.font.height = h;
  }
  s.bkMode = (bkMode_ == OPAQUE && brush.style == bsSolid) ? OPAQUE : TRANSPARENT;
  s.bkColor = brush.color;
  s.textAlign = textAlign_;
  s.polyFillMode = polyFillMode_;
  s.clip = ClipRegion();
  return s;
}

void Canvas::MoveTo(std::int32_t x, std::int32_t y) {
  pos_ = {x, y};
  device_->MoveTo(LPtoDP(pos_), CurrentDeviceState());
}

void Canvas::LineTo(std::int32_t x, std::int32_t y) {
  // The start is mapped now, not when the position was set, so a mapping changed since MoveTo also
  // moves the start of the line. It has to be read before pos_ is overwritten.
  const Point from = LPtoDP(pos_);
  pos_ = {x, y};
  device_->Line(from, LPtoDP(pos_), CurrentDeviceState());
}

std::vector<Point> Canvas::ToDevice(std::span<const Point> pts) const {
  std::vector<Point> d;
  d.reserve(pts.size());
  for (const Point& p : pts) d.push_back(LPtoDP(p));
  return d;
}

void Canvas::Polyline(std::span<const Point> pts) {
  // Fewer than two points make no line, and the device is not called.
  if (pts.size() >= 2) device_->Polyline(ToDevice(pts), CurrentDeviceState());
}

void Canvas::Polygon(std::span<const Point> pts) {
  if (pts.size() >= 2) device_->Polygon(ToDevice(pts), CurrentDeviceState());
}

void Canvas::Rectangle(std::int32_t l, std::int32_t t, std::int32_t r, std::int32_t b) {
  device_->Rectangle(ToDevice(l, t, r, b), CurrentDeviceState());
}

void Canvas::FillRect(const Rect& r) {
  device_->FillRect(ToDevice(r.left, r.top, r.right, r.bottom), CurrentDeviceState());
}

void Canvas::Ellipse(std::int32_t l, std::int32_t t, std::int32_t r, std::int32_t b) {
  device_->Ellipse(ToDevice(l, t, r, b), CurrentDeviceState());
}

void Canvas::Arc(std::int32_t l, std::int32_t t, std::int32_t r, std::int32_t b, std::int32_t x3,
                 std::int32_t y3, std::int32_t x4, std::int32_t y4) {
  device_->Arc(ToDevice(l, t, r, b), LPtoDP({x3, y3}), LPtoDP({x4, y4}), CurrentDeviceState());
}

void Canvas::Chord(std::int32_t l, std::int32_t t, std::int32_t r, std::int32_t b, std::int32_t x3,
                   std::int32_t y3, std::int32_t x4, std::int32_t y4) {
  device_->Chord(ToDevice(l, t, r, b), LPtoDP({x3, y3}), LPtoDP({x4, y4}), CurrentDeviceState());
}

void Canvas::Pie(std::int32_t l, std::int32_t t, std::int32_t r, std::int32_t b, std::int32_t x3,
                 std::int32_t y3, std::int32_t x4, std::int32_t y4) {
  device_->Pie(ToDevice(l, t, r, b), LPtoDP({x3, y3}), LPtoDP({x4, y4}), CurrentDeviceState());
}

void Canvas::RoundRect(std::int32_t l, std::int32_t t, std::int32_t r, std::int32_t b,
                       std::int32_t ellipseWidth, std::int32_t ellipseHeight) {
  // The corner is a size, not a point: it is scaled without the origins, and made positive for
  // mirrored axes.
  const Size corner{RoundAway(std::abs(ellipseWidth * ScaleX())),
                    RoundAway(std::abs(ellipseHeight * ScaleY()))};
  device_->RoundRect(ToDevice(l, t, r, b), corner, CurrentDeviceState());
}

void Canvas::TextOut(std::int32_t x, std::int32_t y, std::string_view text) {
  device_->TextOut(LPtoDP({x, y}), text, nullptr, CurrentDeviceState());
}

void Canvas::TextRect(const Rect& clip, std::int32_t x, std::int32_t y, std::string_view text) {
  const Rect c = ToDevice(clip.left, clip.top, clip.right, clip.bottom);
  device_->TextOut(LPtoDP({x, y}), text, &c, CurrentDeviceState());
}

Size Canvas::TextExtent(std::string_view text) {
  // The device measures in pixels with the scaled font; dividing by the scale brings the result
  // back, so 20 pixels at a scale of 0.5 are 40 logical units.
  const Size d = device_->TextExtent(text, CurrentDeviceState());
  return {RoundAway(std::abs(d.cx / ScaleX())), RoundAway(std::abs(d.cy / ScaleY()))};
}

std::uint32_t Canvas::SetTextAlign(std::uint32_t align) {
  const std::uint32_t old = textAlign_;
  textAlign_ = align;
  return old;
}

BkMode Canvas::SetBkMode(BkMode m) {
  const BkMode old = bkMode_;
  bkMode_ = m;
  return old;
}

void Canvas::StretchDraw(const Rect& dst, const Dib& dib) {
  // The corners skip the normalising ToDevice, which would lose the order that tells the device to
  // mirror.
  const Point a = LPtoDP({dst.left, dst.top});
  const Point c = LPtoDP({dst.right, dst.bottom});
  device_->StretchDib({a.x, a.y, c.x, c.y}, dib, CurrentDeviceState());
}

MapMode Canvas::SetMapMode(MapMode m) {
  const MapMode old = mapMode_;
  // Other modes are ignored, and the caller gets the unchanged current mode.
  if (m != MM_TEXT && m != MM_ISOTROPIC && m != MM_ANISOTROPIC) return old;
  mapMode_ = m;
  if (m == MM_ISOTROPIC) AdjustIsotropic();
  return old;
}

Point Canvas::SetWindowOrg(std::int32_t x, std::int32_t y) {
  const Point old = windowOrg_;
  windowOrg_ = {x, y};
  return old;
}

Point Canvas::SetViewportOrg(std::int32_t x, std::int32_t y) {
  const Point old = viewportOrg_;
  viewportOrg_ = {x, y};
  return old;
}

Size Canvas::GetWindowExt() const {
  return mapMode_ == MM_TEXT ? Size{1, 1} : windowExt_;
}

Size Canvas::GetViewportExt() const {
  return mapMode_ == MM_TEXT ? Size{1, 1} : viewportExt_;
}

// Under MM_ISOTROPIC the viewport extent is adjusted from its present, perhaps already shrunk,
// value. Set the window extent first and the viewport extent after it to use the whole intended
// area.
Size Canvas::SetWindowExt(std::int32_t cx, std::int32_t cy) {
  const Size old = GetWindowExt();
  if (mapMode_ == MM_TEXT || cx == 0 || cy == 0) return old;
  windowExt_ = {cx, cy};
  if (mapMode_ == MM_ISOTROPIC) AdjustIsotropic();
  return old;
}

Size Canvas::SetViewportExt(std::int32_t cx, std::int32_t cy) {
  const Size old = GetViewportExt();
  if (mapMode_ == MM_TEXT || cx == 0 || cy == 0) return old;
  viewportExt_ = {cx, cy};
  if (mapMode_ == MM_ISOTROPIC) AdjustIsotropic();
  return old;
}

void Canvas::AdjustIsotropic() {
  // Physical size of a logical unit on each axis; the larger one shrinks to the smaller.
  const Size ppi = device_->PixelsPerInch();
  const long double px = std::max(1, ppi.cx), py = std::max(1, ppi.cy);
  const long double wx = std::abs(double(windowExt_.cx)), wy = std::abs(double(windowExt_.cy));
  const long double vx = std::abs(double(viewportExt_.cx)), vy = std::abs(double(viewportExt_.cy));
  // Comparing cross products avoids dividing. At equal resolutions, a window of 100 x 100 and a
  // viewport of 200 x 100 make sizeX twice sizeY, so the viewport width shrinks to 100.
  const long double sizeX = vx * wy * py, sizeY = vy * wx * px;  // both over wx * wy * px * py
  if (sizeX > sizeY) {
    // At least 1, since a zero extent would break the conversions; the sign is put back so the
    // axis keeps its direction.
    const std::int32_t v = std::max(1, RoundAway(double(wx * vy * px / (wy * py))));
    viewportExt_.cx = Sign(viewportExt_.cx) * v;
  } else if (sizeY > sizeX) {
    const std::int32_t v = std::max(1, RoundAway(double(wy * vx * py / (wx * px))));
    viewportExt_.cy = Sign(viewportExt_.cy) * v;
  }
}

// Mapped once with the current mapping; later mapping changes leave the clip where it is on the
// device.
void Canvas::SetClipRect(const Rect& logical) {
  clip_ = Region::FromRect(ToDevice(logical.left, logical.top, logical.right, logical.bottom));
}

void Canvas::SelectClipRegion(const Region* deviceRegion) {
  if (deviceRegion)
    clip_ = *deviceRegion;
  else
    clip_.reset();
}

Rect Canvas::RegionReach() const {
  const Size size = device_->SizePixels();
  const std::int64_t w = std::max(size.cx, 0), h = std::max(size.cy, 0);
  // One margin serves both axes: 800 x 600 gives 4096 on every side, 10000 x 5000 gives 10000.
  const std::int64_t margin = std::max<std::int64_t>({4096, w, h});
  const auto fit = [](std::int64_t v) { return SaturateToInt(double(v)); };
  return {fit(-margin), fit(-margin), fit(w + margin), fit(h + margin)};
}

Rect Canvas::ClipBox() const {
  const Size sz = device_->SizePixels();
  Rect d{0, 0, sz.cx, sz.cy};
  if (clip_) {
    const Rect b = clip_->Bounds();
    d = {std::max(d.left, b.left), std::max(d.top, b.top), std::min(d.right, b.right),
         std::min(d.bottom, b.bottom)};
  }
  // Returned before the mapping, as an empty rectangle would otherwise come back shifted by the
  // origins.
  if (d.IsEmpty()) return {};
  const Point a = DPtoLP({d.left, d.top});
  const Point c = DPtoLP({d.right, d.bottom});
  return Normalized({a.x, a.y, c.x, c.y});
}

int Canvas::GetDeviceCaps(DeviceCap cap) const {
  switch (cap) {
    case HORZSIZE:
      return device_->SizeMillimetres().cx;
    case VERTSIZE:
      return device_->SizeMillimetres().cy;
    case HORZRES:
      return device_->SizePixels().cx;
    case VERTRES:
      return device_->SizePixels().cy;
    case BITSPIXEL:
      return device_->BitsPerPixel();
    case PLANES:
      return 1;
    case LOGPIXELSX:
      return device_->PixelsPerInch().cx;
    case LOGPIXELSY:
      return device_->PixelsPerInch().cy;
  }
  return 0;
}

int Canvas::SaveDC() {
  // The values are listed in the order of Saved's members, which must change together with this
  // list and with RestoreDC.
  saved_.push_back({pen, brush, font, pos_, polyFillMode_, textAlign_, bkMode_, mapMode_,
                    windowOrg_, viewportOrg_, windowExt_, viewportExt_, clip_});
  return int(saved_.size());
}

bool Canvas::RestoreDC(int saved) {
  const int depth = int(saved_.size());
  // With three saves, -1 gives level 3 and -3 gives level 1; -4 gives 0 and is refused below.
  const int level = saved < 0 ? depth + 1 + saved : saved;
  if (saved == 0 || level < 1 || level > depth) return false;
  // Taken out first, because the resize destroys this entry along with the later ones.
  Saved s = std::move(saved_[std::size_t(level - 1)]);
  saved_.resize(std::size_t(level - 1));
  pen = s.pen;
  brush = s.brush;
  font = std::move(s.font);
  pos_ = s.pos;
  polyFillMode_ = s.polyFillMode;
  textAlign_ = s.textAlign;
  bkMode_ = s.bkMode;
  mapMode_ = s.mapMode;
  windowOrg_ = s.windowOrg;
  viewportOrg_ = s.viewportOrg;
  windowExt_ = s.windowExt;
  viewportExt_ = s.viewportExt;
  clip_ = std::move(s.clip);
  return true;
}

}  // namespace gdi
