#include "drawing/model/polyline.h"

#include <algorithm>
#include <cstdlib>

#include "drawing/model/dash.h"
#include "drawing/model/globals.h"
#include "drawing/model/record.h"
#include "drawing/model/shape_style.h"

namespace tarvo {

// --- TPointChain -----------------------------------------------------------------------------

void TPointChain::AddPoint(TFloatPoint p) {
  Points.push_back(p);
}

std::vector<gdi::Region> TPointChain::RegionParts(gdi::Canvas& canvas, int segments) {
  std::vector<gdi::Region> parts;
  if (Points.empty()) return parts;
  parts.reserve(std::size_t(segments) + 2);
  parts.push_back(AnchorSquare(canvas, Points.front()));
  for (int i = 0; i < segments; ++i) parts.push_back(GetSegmentRegion(canvas, i));
  return parts;
}

gdi::Region TPointChain::GetRegion(gdi::Canvas& canvas) {
  return gdi::Region::UnionOf(RegionParts(canvas, RegionSegments()));
}

namespace {

// The device extent of the logical rectangle (x1, y1) to (x2, y2) grown by t, both ends
// included and one pixel more, whichever way the mapping turns the axes: every pixel a region
// built on those corners can hold.
gdi::Rect DeviceExtent(const gdi::Canvas& canvas, gdi::Point a, gdi::Point b, std::int64_t t) {
  const gdi::Point lo =
      canvas.LPtoDP(OffsetPoint({std::min(a.x, b.x), std::min(a.y, b.y)}, -t, -t));
  const gdi::Point hi = canvas.LPtoDP(OffsetPoint({std::max(a.x, b.x), std::max(a.y, b.y)}, t, t));
  return {AddSat(std::min(lo.x, hi.x), -1), AddSat(std::min(lo.y, hi.y), -1),
          AddSat(std::max(lo.x, hi.x), 1), AddSat(std::max(lo.y, hi.y), 1)};
}

bool Holds(const gdi::Rect& r, std::int32_t x, std::int32_t y) {
  return x >= r.left && x <= r.right && y >= r.top && y <= r.bottom;
}

}  // namespace

bool TPointChain::HitTest(gdi::Canvas& canvas, std::int32_t x, std::int32_t y) {
  if (Points.empty()) return false;
  // How far a band reaches from its segment: the tolerance plus half the pen, whichever sign the
  // mapping gives the tolerance (a mirrored axis makes it negative, and the band's corners swap).
  const std::int64_t t = std::int64_t(HitTolerance(canvas, false)) + HalfPenWidth();
  const std::int64_t reach = t < 0 ? -t : t;
  // Nothing of the region lies outside the bounds grown by that reach and two pixels more (the
  // anchor square).
  const gdi::Point d0 = canvas.DPtoLP({0, 0});
  const gdi::Point d2 = canvas.DPtoLP({2, 2});
  const std::int64_t twoPixels =
      std::max(std::abs(std::int64_t(d2.x) - d0.x), std::abs(std::int64_t(d2.y) - d0.y)) + 1;
  const gdi::Rect bounds = FloatRectToRect(GetBounds(canvas));
  if (!Holds(DeviceExtent(canvas, {bounds.left, bounds.top}, {bounds.right, bounds.bottom},
                          reach + twoPixels),
             x, y))
    return false;
  if (AnchorSquare(canvas, Points.front()).Contains(x, y)) return true;
  // The logical window around the point, a few pixels and a unit wider than what maps onto it:
  // a band whose logical extent misses it cannot hold the point (a cheap first look per segment).
  const gdi::Point w1 = canvas.DPtoLP({AddSat(x, -3), AddSat(y, -3)});
  const gdi::Point w2 = canvas.DPtoLP({AddSat(x, 3), AddSat(y, 3)});
  const std::int64_t wx1 = std::int64_t(std::min(w1.x, w2.x)) - 1 - reach;
  const std::int64_t wx2 = std::int64_t(std::max(w1.x, w2.x)) + 1 + reach;
  const std::int64_t wy1 = std::int64_t(std::min(w1.y, w2.y)) - 1 - reach;
  const std::int64_t wy2 = std::int64_t(std::max(w1.y, w2.y)) + 1 + reach;
  const int n = int(Points.size());
  const int segments = RegionSegments();
  gdi::Point a = FloatPointToPoint(Points[0]);
  for (int i = 0; i < segments; ++i) {
    const gdi::Point b = FloatPointToPoint(Points[i + 1 == n ? 0 : i + 1]);
    const bool near = std::max(a.x, b.x) >= wx1 && std::min(a.x, b.x) <= wx2 &&
                      std::max(a.y, b.y) >= wy1 && std::min(a.y, b.y) <= wy2;
    if (near && Holds(DeviceExtent(canvas, a, b, reach), x, y) &&
        GetSegmentRegion(canvas, i).Contains(x, y))
      return true;
    a = b;
  }
  return InteriorHolds(canvas, x, y);
}

void TPointChain::MoveBy(TFloatPoint d) {
  for (auto& p : Points) p = {p.x + d.x, p.y + d.y};
}

TFloatRect TPointChain::GetBounds(gdi::Canvas&) {
  if (Points.empty()) return {};
  TFloatRect r{Points[0].x, Points[0].y, Points[0].x, Points[0].y};
  for (const auto& p : Points) {
    r.x1 = std::min(r.x1, p.x);
    r.y1 = std::min(r.y1, p.y);
    r.x2 = std::max(r.x2, p.x);
    r.y2 = std::max(r.y2, p.y);
  }
  return r;
}

gdi::Rect TPointChain::GetDeviceRect(gdi::Canvas& canvas) {
  if (Points.empty()) return {};
  const std::int64_t margin = std::int64_t(HitTolerance(canvas, true)) + UsedPenWidth();
  return GrownDeviceRect(canvas, GetBounds(canvas), margin);
}

void TPointChain::AddPoints(std::vector<TPointRef>& list) {
  Points.AddRefs(list);
}

void TPointChain::Scale(TFloatPoint origin, float fx, float fy) {
  for (auto& p : Points) p = ScalePoint(p, origin, fx, fy);
}

void TPointChain::Rotate90(TFloatPoint c) {
  for (auto& p : Points) p = RotatePoint90(p, c);
}

void TPointChain::MirrorH(TFloatPoint c) {
  for (auto& p : Points) p = MirrorPointX(p, c);
}

void TPointChain::MirrorV(TFloatPoint c) {
  for (auto& p : Points) p = MirrorPointY(p, c);
}

gdi::Region TPointChain::GetAnchorRegion(gdi::Canvas& canvas) {
  if (Points.empty()) return {};
  return AnchorSquare(canvas, Points.front());
}

TFloatPoint TPointChain::GetRefPoint() {
  return Points.empty() ? TFloatPoint{} : Points.front();
}

gdi::Region TPointChain::GetSegmentRegion(gdi::Canvas& canvas, int index) {
  const int n = int(Points.size());
  if (index < 0 || index >= n) return {};
  const int next = index == n - 1 ? 0 : index + 1;
  return SegmentBand(canvas, Points[index], Points[next], HalfPenWidth());
}

std::vector<gdi::Point> TPointChain::RoundedPoints() const {
  std::vector<gdi::Point> pts;
  pts.reserve(Points.size());
  for (const auto& p : Points) pts.push_back(FloatPointToPoint(p));
  return pts;
}

void TPointChain::WritePoints(vcl::TStream& s) const {
  s.WriteInt32(static_cast<std::int32_t>(Points.size()) - 1);
  for (const auto& p : Points) WriteFloatPoint(s, p);
}

void TPointChain::ReadPoints(vcl::TStream& s) {
  const std::int64_t count = ReadCountMinusOne(s, 8, "point");
  for (std::int64_t i = 0; i < count; ++i) AddPoint(ReadFloatPoint(s));
}

// --- TPolyline -------------------------------------------------------------------------------

TPolyline::TPolyline() : TPointChain(ekPolyline) {
  ApplyDefaults();
}

void TPolyline::Draw(gdi::Canvas& canvas) {
  if (!Visible || Points.size() < 2) return;
  ApplyPenBrush(canvas.pen, canvas.brush);
  if (Selected) canvas.pen.color = SelectedColor;
  ApplyFeedbackMode(canvas);
  if (DashPattern == 0 || DashPattern > 4) {
    const std::vector<gdi::Point> pts = RoundedPoints();
    canvas.Polyline(pts);
    return;
  }
  const std::vector<TFloatPoint>& pts = Points.Values();
  if (TwoColour)
    DrawPatternTwoColour(canvas, pts, PenWidth, SecondColor, DashPattern);
  else
    DrawPatternGaps(canvas, pts, PenWidth, DashPattern);
  if (OnSetupCanvas) OnSetupCanvas(nullptr);
}

void TPolyline::SaveToStream(vcl::TStream& s) {
  WriteCommon(s);
  WritePoints(s);
  s.WriteUInt32(SecondColor);
  s.WriteBool(TwoColour);
}

void TPolyline::LoadFromStream(vcl::TStream& s) {
  ReadCommon(s);
  ReadPoints(s);
  if (FileVersion >= 50) {
    SecondColor = s.ReadUInt32();
    TwoColour = s.ReadBool();
  } else {
    SecondColor = 0x0000FF;
    TwoColour = false;
  }
}

void TPolyline::ApplyDefaults() {
  PenWidth = LineDefault.Width;
  PenColor = LineDefault.Color1;
  DashPattern = static_cast<std::uint8_t>(LineDefault.DashStyle);
  TwoColour = LineDefault.TwoColoured;
  SecondColor = LineDefault.Color2;
}

bool TPolyline::HasPoint(TFloatPoint p) {
  return std::any_of(Points.begin(), Points.end(), [&](const auto& q) { return SamePoint(q, p); });
}

// --- TPolygon --------------------------------------------------------------------------------

TPolygon::TPolygon() : TPointChain(ekPolygon) {
  TElement::ApplyDefaults();
}

gdi::Region TPolygon::GetRegion(gdi::Canvas& canvas) {
  // The closing segment too.
  std::vector<gdi::Region> parts = RegionParts(canvas, RegionSegments());
  if (!NoFill && !Points.empty()) parts.push_back(FillRegion(canvas));
  return gdi::Region::UnionOf(std::move(parts));
}

gdi::Region TPolygon::FillRegion(gdi::Canvas& canvas) const {
  std::vector<gdi::Point> pts = RoundedPoints();
  for (gdi::Point& p : pts) p = canvas.LPtoDP(p);
  return gdi::Region::FromPolygon(pts, gdi::WINDING, canvas.RegionReach());
}

bool TPolygon::InteriorHolds(gdi::Canvas& canvas, std::int32_t x, std::int32_t y) {
  if (NoFill || Points.empty()) return false;
  // The winding number of the pixel's centre about the device polygon answers as the region
  // does away from the edges and the reach's border; near either, the region itself decides.
  const gdi::Rect reach = canvas.RegionReach();
  if (x < std::int64_t(reach.left) + 2 || x >= std::int64_t(reach.right) - 2 ||
      y < std::int64_t(reach.top) + 2 || y >= std::int64_t(reach.bottom) - 2)
    return FillRegion(canvas).Contains(x, y);
  const double cx = x + 0.5, cy = y + 0.5;
  constexpr double kNear = 2.0;  // pixels
  const auto device = [&](const TFloatPoint& p) {
    const gdi::Point d = canvas.LPtoDP(FloatPointToPoint(p));
    return std::pair<double, double>(d.x, d.y);
  };
  int winding = 0;
  auto [ax, ay] = device(Points.back());
  for (const TFloatPoint& p : Points) {
    const auto [bx, by] = device(p);
    // Near the edge: let the region decide.
    const double ex = bx - ax, ey = by - ay;
    const double len2 = ex * ex + ey * ey;
    double u = len2 > 0 ? ((cx - ax) * ex + (cy - ay) * ey) / len2 : 0;
    u = std::clamp(u, 0.0, 1.0);
    const double dx = ax + u * ex - cx, dy = ay + u * ey - cy;
    if (dx * dx + dy * dy < kNear * kNear) return FillRegion(canvas).Contains(x, y);
    // Crossings of the ray to the right, counted by direction.
    const double side = ex * (cy - ay) - ey * (cx - ax);
    if (ay <= cy) {
      if (by > cy && side > 0) ++winding;
    } else if (by <= cy && side < 0) {
      --winding;
    }
    ax = bx;
    ay = by;
  }
  return winding != 0;
}

void TPolygon::Draw(gdi::Canvas& canvas) {
  if (!Visible || Points.size() < 2) return;
  const std::vector<gdi::Point> pts = RoundedPoints();
  ApplyOutlineFillStyle(*this, canvas);
  if (pts.size() < 3) {
    canvas.Polyline(pts);
    return;
  }
  // Drawing fills alternate, whatever mode the canvas was left in; the region is winding.
  const gdi::PolyFillMode previous = canvas.GetPolyFillMode();
  canvas.SetPolyFillMode(gdi::ALTERNATE);
  canvas.Polygon(pts);
  canvas.SetPolyFillMode(previous);
}

void TPolygon::SaveToStream(vcl::TStream& s) {
  WriteCommon(s);
  WritePoints(s);
}

void TPolygon::LoadFromStream(vcl::TStream& s) {
  ReadCommon(s);
  ReadPoints(s);
}

}  // namespace tarvo
