/*
 * Keeps an ellipse or elliptical arc in two matching forms: angles seen from the centre of Rect,
 * and the points where those angles meet the outline. Angles run counter-clockwise on screen from
 * the right, with y growing downwards. The angles are what is stored, while drawing works from the
 * points, so a change to one form must be followed by UpdatePoints or UpdateAngles to renew the
 * other. The hit region is the grown ellipse or ring, less the part cut off by the chord.
 */
#include "drawing/model/ellipse.h"

#include <cmath>

#include "drawing/model/errors.h"
#include "drawing/model/shape_style.h"

namespace tarvo {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kHalfPi = kPi / 2;
constexpr double kThreeHalfPi = 3 * kPi / 2;
constexpr double kTwoPi = 2 * kPi;

// Arc angles differing by less than this draw the whole ellipse.
constexpr double kFullEllipseAngle = 0.01;

// 1 for 0 to π/2, 2 to π, 3 to 3π/2, 4 from there; a boundary belongs to the higher quadrant.
// Stored angles below 0 (and NaN) fall into quadrant 1, those of 2π and more into quadrant 4.
int Quadrant(float angle) {
  const double a = angle;
  if (!(a >= kHalfPi)) return 1;
  if (a < kPi) return 2;
  if (a < kThreeHalfPi) return 3;
  return 4;
}

float ReadAngle(vcl::TStream& s) {
  const float v = s.ReadFloat();
  // Infinity is refused as well as NaN; a finite angle of any size is accepted.
  if (!std::isfinite(v)) throw EFormatError("Invalid drawing data: an arc angle is not a number");
  return v;
}

float TurnQuarterClockwise(float angle) {
  double a = double(angle) - kHalfPi;
  // A clockwise turn lowers the angle, so 0 becomes -π/2 and wraps to 3π/2, pointing down.
  if (a < 0) a += kTwoPi;
  return static_cast<float>(a);
}

}  // namespace

// The angle is the direction from the centre, not the ellipse's parameter. For the box (0,0) to
// (200,100) and π/4, a is 100, b is 50 and dx is 5000 / √12500, about 44.7, which gives the point
// (144.7, 5.3).
TFloatPoint ArcPointFromAngle(const TFloatRect& rect, float angle) {
  const double x1 = rect.x1, y1 = rect.y1, x2 = rect.x2, y2 = rect.y2;
  const double cx = x1 + (x2 - x1) / 2;
  const double cy = y1 + (y2 - y1) / 2;
  const double a = (x2 - x1) / 2;
  const double b = (y2 - y1) / 2;
  if (a == 0 && b == 0) return {static_cast<float>(cx), static_cast<float>(cy)};
  const double theta = angle;
  double dx, dy;
  if (a == 0 || b == 0) {
    // A flat ellipse: the tangent form would divide 0 by 0 at 0 and π. The polar radius is 0
    // except along the remaining axis, where the ray meets the segment's end.
    const double c = std::cos(theta), s = std::sin(theta);
    const double denom = std::hypot(b * c, a * s);
    const double r = denom == 0 ? std::fmax(std::fabs(a), std::fabs(b)) : a * b / denom;
    dx = r * c;
    dy = -r * s;
  } else {
    // The tangent repeats every half turn and the root is positive, so this yields the point on
    // the right half; angles from π/2 to 3π/2 need both signs flipped.
    const double t = std::tan(theta);
    dx = a * b / std::sqrt(b * b + t * t * a * a);
    dy = -t * dx;
    if (kHalfPi <= theta && theta <= kThreeHalfPi) dx = -dx, dy = -dy;
  }
  return {static_cast<float>(cx + dx), static_cast<float>(cy + dy)};
}

TFloatPoint ArcPointFromAngle(const TKreis& ellipse, TArcEnd which) {
  return ArcPointFromAngle(ellipse.Rect,
                           which == TArcEnd::Start ? ellipse.StartAngle : ellipse.EndAngle);
}

// The inverse of ArcPointFromAngle. Just the direction counts, so p need not lie on the outline.
float AngleOfPoint(const TFloatRect& rect, TFloatPoint p) {
  const double cx = double(rect.x1) + (double(rect.x2) - rect.x1) / 2;
  const double cy = double(rect.y1) + (double(rect.y2) - rect.y1) / 2;
  const double px = p.x, py = p.y;
  double a = 0;  // straight right, the centre itself, and anything not a number
  // Each quadrant takes the arctangent of a positive ratio, from 0 to π/2, and adds the angle at
  // which it begins. With the centre at (100,50), the point (50,0) gives atan(1) + π/2 = 3π/4.
  // Points on an axis are handled separately, which avoids dividing by zero.
  if (px > cx && py < cy)
    a = std::atan((cy - py) / (px - cx));
  else if (px < cx && py < cy)
    a = std::atan((cx - px) / (cy - py)) + kHalfPi;
  else if (px < cx && py > cy)
    a = std::atan((py - cy) / (cx - px)) + kPi;
  else if (px > cx && py > cy)
    a = std::atan((px - cx) / (py - cy)) + kThreeHalfPi;
  else if (px == cx && py < cy)
    a = kHalfPi;
  else if (px < cx && py == cy)
    a = kPi;
  else if (px == cx && py > cy)
    a = kThreeHalfPi;
  return static_cast<float>(a);
}

float AngleOfPoint(const TKreis& ellipse, TFloatPoint p) {
  return AngleOfPoint(ellipse.Rect, p);
}

// Builds the polygon to remove from the ellipse: from the end point along the box corners,
// counter-clockwise, to the start point, closed by the chord. The points must already match the
// angles. Equal angles mean a whole ellipse, so nothing is cut.
gdi::Region ChordCutRegion(const TKreis& ellipse, gdi::Canvas& canvas) {
  if (ellipse.StartAngle == ellipse.EndAngle) return {};
  const gdi::Rect r = FloatRectToRect(ellipse.Rect);
  // Indexed by quadrant: top right, top left, bottom left, bottom right.
  const gdi::Point corner[5] = {{},
                                canvas.LPtoDP({r.right, r.top}),
                                canvas.LPtoDP({r.left, r.top}),
                                canvas.LPtoDP({r.left, r.bottom}),
                                canvas.LPtoDP({r.right, r.bottom})};
  const int qs = Quadrant(ellipse.StartAngle);
  const int qe = Quadrant(ellipse.EndAngle);
  std::vector<gdi::Point> pts;
  pts.push_back(canvas.LPtoDP(FloatPointToPoint(ellipse.EndPoint)));
  pts.push_back(corner[qe]);
  // Start π/4 and end 3π/4 lie in quadrants 1 and 2, so the corners run 2, 3, 4, 1 and the top
  // slice remains. With both in one quadrant and the end before the start, the gap is small and
  // its single corner is enough.
  if (!(qe == qs && ellipse.EndAngle < ellipse.StartAngle)) {
    int q = qe;
    // The test comes after the step, so that a short arc within one quadrant goes round all the
    // corners instead of stopping at once.
    do {
      q = q % 4 + 1;
      pts.push_back(corner[q]);
    } while (q != qs);
  }
  pts.push_back(canvas.LPtoDP(FloatPointToPoint(ellipse.StartPoint)));
  return gdi::Region::FromPolygon(pts, gdi::WINDING, canvas.RegionReach());
}

TKreis::TKreis() : TElement(ekKreis) {
  ApplyDefaults();
}

// For use after Rect or the angles changed; it puts both points back on the outline.
void TKreis::UpdatePoints() {
  StartPoint = ArcPointFromAngle(*this, TArcEnd::Start);
  EndPoint = ArcPointFromAngle(*this, TArcEnd::End);
}

// For use after the points changed; it leaves them where they are, even off the outline.
void TKreis::UpdateAngles() {
  StartAngle = AngleOfPoint(*this, StartPoint);
  EndAngle = AngleOfPoint(*this, EndPoint);
}

gdi::Region TKreis::GetRegion(gdi::Canvas& canvas) {
  const gdi::Rect r = FloatRectToRect(Rect);
  const std::int64_t t = std::int64_t(HitTolerance(canvas, false)) + HalfPenWidth();
  const gdi::Point o1 = canvas.LPtoDP(OffsetPoint({r.left, r.top}, -t, -t));
  const gdi::Point o2 = canvas.LPtoDP(OffsetPoint({r.right, r.bottom}, t, t));
  const gdi::Rect reach = canvas.RegionReach();
  gdi::Region region = gdi::Region::FromEllipse(o1.x, o1.y, o2.x, o2.y, reach);
  if (NoFill) {
    // The outline only: a ring, unless the inside left over is too small to cut out: no wider
    // than the pen, or of no height (a rectangle shrunk past itself would turn inside out and
    // cut its hole across the outline).
    const gdi::Point i1 = canvas.LPtoDP(OffsetPoint({r.left, r.top}, t, t));
    const gdi::Point i2 = canvas.LPtoDP(OffsetPoint({r.right, r.bottom}, -t, -t));
    if (std::int64_t(i2.x) - i1.x > UsedPenWidth() && i2.y > i1.y)
      region.Xor(gdi::Region::FromEllipse(i1.x, i1.y, i2.x, i2.y, reach));
  }
  // The cut comes before the anchor square is added; otherwise it would take away part of the
  // square at the start point.
  region.Subtract(ChordCutRegion(*this, canvas));
  region.Union(GetAnchorRegion(canvas));
  return region;
}

void TKreis::Draw(gdi::Canvas& canvas) {
  if (!Visible) return;
  const gdi::Rect r = FloatRectToRect(Rect);
  const gdi::Point s = FloatPointToPoint(StartPoint);
  const gdi::Point e = FloatPointToPoint(EndPoint);
  ApplyOutlineFillStyle(*this, canvas);
  // The angles are taken from the points, not from the stored fields, so the choice below agrees
  // with the points passed to the canvas.
  const double a1 = AngleOfPoint(*this, StartPoint);
  const double a2 = AngleOfPoint(*this, EndPoint);
  // Without a fill an open arc is drawn, since a chord would add the straight closing line.
  if (std::fabs(a1 - a2) < kFullEllipseAngle)
    canvas.Ellipse(r.left, r.top, r.right, r.bottom);
  else if (NoFill)
    canvas.Arc(r.left, r.top, r.right, r.bottom, s.x, s.y, e.x, e.y);
  else
    canvas.Chord(r.left, r.top, r.right, r.bottom, s.x, s.y, e.x, e.y);
}

void TKreis::MoveBy(TFloatPoint d) {
  Rect = OffsetFloatRect(Rect, d);
  // A shift leaves directions from the centre unchanged, so the angles stay valid and just the
  // points are renewed.
  UpdatePoints();
}

TFloatRect TKreis::GetBounds(gdi::Canvas&) {
  return Rect;
}

gdi::Rect TKreis::GetDeviceRect(gdi::Canvas& canvas) {
  return GrownDeviceRect(canvas, Rect, std::int64_t(HitTolerance(canvas, true)) + UsedPenWidth());
}

void TKreis::AddPoints(std::vector<TPointRef>& list) {
  // Renewed first, so that the handles start on the outline even after a drag left a point off it.
  UpdatePoints();
  list.push_back(anchor_.Ref(StartPoint, 0));
  list.push_back(anchor_.Ref(EndPoint, 1));
}

void TKreis::Scale(TFloatPoint origin, float fx, float fy) {
  Rect = KeepOneUnit(ScaleFloatRect(Rect, origin, fx, fy));
  StartPoint = ScalePoint(StartPoint, origin, fx, fy);
  EndPoint = ScalePoint(EndPoint, origin, fx, fy);
  // Unequal factors change the directions: on a circle, π/4 scaled by 2 in x and 1 in y becomes
  // atan(1/2), about 0.46.
  UpdateAngles();
}

void TKreis::PointsChanged() {
  UpdateAngles();
}

void TKreis::Rotate90(TFloatPoint centre) {
  Rect = TransformFloatRect(Rect, centre, RotatePoint90);
  // A quarter turn shifts the angles directly, with no need to derive them from turned points.
  StartAngle = TurnQuarterClockwise(StartAngle);
  EndAngle = TurnQuarterClockwise(EndAngle);
  UpdatePoints();
}

void TKreis::MirrorH(TFloatPoint centre) {
  Mirror(centre, MirrorPointX);
}

void TKreis::MirrorV(TFloatPoint centre) {
  Mirror(centre, MirrorPointY);
}

void TKreis::Mirror(TFloatPoint centre, TPointTransform mirror) {
  Rect = TransformFloatRect(Rect, centre, mirror);
  // Mirroring reverses the direction of travel, so start and end change places.
  const TFloatPoint s = mirror(EndPoint, centre);
  // Both results are computed before either field is assigned, because each comes from the other's
  // old value.
  const TFloatPoint e = mirror(StartPoint, centre);
  StartPoint = s;
  EndPoint = e;
  // This needs the mirrored Rect and the exchanged points; UpdatePoints then sets the points on
  // the new outline. An arc from 0 to π/2, mirrored in x, becomes π/2 to π.
  UpdateAngles();
  UpdatePoints();
}

gdi::Region TKreis::GetAnchorRegion(gdi::Canvas& canvas) {
  return AnchorSquare(canvas, StartPoint);
}

// The points are not written, since loading rebuilds them from Rect and the angles. The order of
// the fields must match LoadFromStream.
void TKreis::SaveToStream(vcl::TStream& s) {
  WriteCommon(s);
  WriteFloatRect(s, Rect);
  s.WriteFloat(StartAngle);
  s.WriteFloat(EndAngle);
}

void TKreis::LoadFromStream(vcl::TStream& s) {
  ReadCommon(s);
  const TFloatRect r = ReadFloatRect(s);
  const float start = ReadAngle(s);
  const float end = ReadAngle(s);
  // Assigned after all reads succeeded, so a short stream or a refused angle leaves the old
  // geometry whole.
  Rect = r;
  StartAngle = start;
  EndAngle = end;
  UpdatePoints();
}

TFloatPoint TKreis::GetRefPoint() {
  // A corner of the box, which normally lies off the outline.
  return {Rect.x1, Rect.y1};
}

}  // namespace tarvo
