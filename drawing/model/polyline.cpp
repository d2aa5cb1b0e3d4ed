#include "drawing/model/polyline.h"

#include <algorithm>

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
  return gdi::Region::UnionOf(RegionParts(canvas, int(Points.size()) - 1));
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
  std::vector<gdi::Region> parts = RegionParts(canvas, int(Points.size()));
  if (!NoFill && !Points.empty()) {
    std::vector<gdi::Point> pts = RoundedPoints();
    for (gdi::Point& p : pts) p = canvas.LPtoDP(p);
    parts.push_back(gdi::Region::FromPolygon(pts, gdi::WINDING, canvas.RegionReach()));
  }
  return gdi::Region::UnionOf(std::move(parts));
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
