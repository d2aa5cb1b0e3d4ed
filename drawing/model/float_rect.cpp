/*
 * Treats a rectangle as two corner points and sends each through the point functions of geometry,
 * so rectangles and single points follow the same arithmetic. Only TransformFloatRect puts the
 * corners back in order.
 */
#include "drawing/model/float_rect.h"

#include "drawing/model/record.h"

namespace tarvo {

TFloatRect OffsetFloatRect(const TFloatRect& r, TFloatPoint d) {
  return {r.x1 + d.x, r.y1 + d.y, r.x2 + d.x, r.y2 + d.y};
}

// A negative factor leaves the corners swapped: with origin 0 and fx = -1, x from 1 to 4 becomes
// -1 to -4.
TFloatRect ScaleFloatRect(const TFloatRect& r, TFloatPoint origin, float fx, float fy) {
  const TFloatPoint a = ScalePoint({r.x1, r.y1}, origin, fx, fy);
  const TFloatPoint b = ScalePoint({r.x2, r.y2}, origin, fx, fy);
  return {a.x, a.y, b.x, b.y};
}

TFloatRect KeepOneUnit(TFloatRect r) {
  if (r.x1 == r.x2) r.x2 += 1;
  if (r.y1 == r.y2) r.y2 += 1;
  return r;
}

TFloatRect TransformFloatRect(const TFloatRect& r, TFloatPoint centre, TPointTransform transform) {
  const TFloatPoint a = transform({r.x1, r.y1}, centre);
  const TFloatPoint b = transform({r.x2, r.y2}, centre);
  // A turn exchanges the corners' roles: (0, 0, 4, 2) about (0, 0) gives (0, 0, -2, 4), stored as
  // (-2, 0, 0, 4).
  return NormalizeFloatRect({a.x, a.y, b.x, b.y});
}

void WriteFloatRect(vcl::TStream& s, const TFloatRect& r) {
  s.WriteFloat(r.x1);
  s.WriteFloat(r.y1);
  s.WriteFloat(r.x2);
  s.WriteFloat(r.y2);
}

TFloatRect ReadFloatRect(vcl::TStream& s) {
  TFloatRect r;
  r.x1 = ReadCoordinate(s);
  r.y1 = ReadCoordinate(s);
  r.x2 = ReadCoordinate(s);
  r.y2 = ReadCoordinate(s);
  return r;
}

}  // namespace tarvo
