/*
 * Draws, hit-tests and stores a dot described by its centre and a radius in drawing units.
 * Transformations act on the centre alone, so the dot keeps its size at every scale. Bounds gives
 * the bare disc, and the device rectangle and the hit region add their margins to it.
 */
#include "drawing/model/junction.h"

#include "drawing/model/record.h"

namespace tarvo {

TLPunkt::TLPunkt() : TElement(ekLPunkt) {
  PenColor = 0;
  PenWidth = 2;
  DashPattern = 0;
  FillColor = 0;
  BrushStyle = gdi::bsSolid;
  NoOutline = true;
  NoFill = false;
}

TFloatRect TLPunkt::Bounds() const {
  const float r = static_cast<float>(Radius);
  return {Centre.x - r, Centre.y - r, Centre.x + r, Centre.y + r};
}

gdi::Region TLPunkt::GetRegion(gdi::Canvas& canvas) {
  const gdi::Rect r = FloatRectToRect(Bounds());
  // The margin is added in logical units, before conversion to device pixels, and in 64 bits so
  // that the sum cannot overflow. With centre (100, 100), radius 6 and t = 4 the ellipse spans 90
  // to 110 both ways.
  const std::int64_t t = std::int64_t(HitTolerance(canvas, false)) + HalfPenWidth();
  const gdi::Point p1 = canvas.LPtoDP(OffsetPoint({r.left, r.top}, -t, -t));
  const gdi::Point p2 = canvas.LPtoDP(OffsetPoint({r.right, r.bottom}, t, t));
  return gdi::Region::FromEllipse(p1.x, p1.y, p2.x, p2.y, canvas.RegionReach());
}

void TLPunkt::Draw(gdi::Canvas& canvas) {
  if (!Visible) return;
  // One device pixel more to the right and below, so that the disc is as wide as it is high
  // around its centre.
  const std::int64_t d = std::int64_t(canvas.DPtoLP({1, 1}).x) - canvas.DPtoLP({0, 0}).x;
  const gdi::Point c = FloatPointToPoint(Centre);
  ApplyPenBrush(canvas.pen, canvas.brush);
  // Must follow ApplyPenBrush, which sets up the pen and brush from the element's own values.
  if (Selected) {
    canvas.brush.color = SelectedColor;
    canvas.pen.color = SelectedColor;
  }
  const gdi::Point p1 = OffsetPoint(c, -std::int64_t(Radius), -std::int64_t(Radius));
  const gdi::Point p2 = OffsetPoint(c, Radius + d, Radius + d);
  canvas.Ellipse(p1.x, p1.y, p2.x, p2.y);
  // The pen belongs to the canvas and outlives this call, so it is left solid for whatever is
  // drawn next.
  canvas.pen.style = gdi::psSolid;
}

void TLPunkt::MoveBy(TFloatPoint d) {
  Centre.x += d.x;
  Centre.y += d.y;
}

TFloatRect TLPunkt::GetBounds(gdi::Canvas&) {
  return Bounds();
}

gdi::Rect TLPunkt::GetDeviceRect(gdi::Canvas& canvas) {
  return GrownDeviceRect(canvas, Bounds(),
                         std::int64_t(HitTolerance(canvas, true)) + UsedPenWidth());
}

void TLPunkt::Scale(TFloatPoint origin, float fx, float fy) {
  Centre = ScalePoint(Centre, origin, fx, fy);
}

void TLPunkt::Rotate90(TFloatPoint centre) {
  Centre = RotatePoint90(Centre, centre);
}

void TLPunkt::MirrorH(TFloatPoint centre) {
  Centre = MirrorPointX(Centre, centre);
}

void TLPunkt::MirrorV(TFloatPoint centre) {
  Centre = MirrorPointY(Centre, centre);
}

void TLPunkt::SaveToStream(vcl::TStream& s) {
  WriteCommon(s);
  WriteFloatPoint(s, Centre);
}

void TLPunkt::LoadFromStream(vcl::TStream& s) {
  ReadCommon(s);
  Centre = ReadFloatPoint(s);
  // The record holds no radius, so a different value set earlier is replaced on loading.
  Radius = DefaultRadius;
}

TFloatPoint TLPunkt::GetRefPoint() {
  return Centre;
}

}  // namespace tarvo
