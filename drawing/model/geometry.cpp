/*
 * Holds the coordinate arithmetic that the elements share: rounding floats to integer points,
 * ordering corners, transforming a point about a centre, and integer sums that stop at the 32-bit
 * limits.
 */
#include "drawing/model/geometry.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "platform/gdi/canvas.h"

namespace tarvo {

gdi::Point FloatPointToPoint(TFloatPoint p) {
  return {gdi::RoundEven(p.x), gdi::RoundEven(p.y)};
}

gdi::Rect FloatRectToRect(const TFloatRect& r) {
  return {gdi::RoundEven(r.x1), gdi::RoundEven(r.y1), gdi::RoundEven(r.x2), gdi::RoundEven(r.y2)};
}

TFloatRect NormalizeFloatRect(TFloatRect r) {
  if (r.x2 < r.x1) std::swap(r.x1, r.x2);
  if (r.y2 < r.y1) std::swap(r.y1, r.y2);
  return r;
}

gdi::Rect NormalizeRect(gdi::Rect r) {
  if (r.right < r.left) std::swap(r.left, r.right);
  if (r.bottom < r.top) std::swap(r.top, r.bottom);
  return r;
}

// Works on the distance from the origin, so the origin itself stays fixed. With origin 10, p = 4
// and fx = 2 the distance 6 becomes 12 and the result is -2.
TFloatPoint ScalePoint(TFloatPoint p, TFloatPoint origin, float fx, float fy) {
  // Named float temporaries keep every step in single precision.
  const float dx = origin.x - p.x;
  const float dy = origin.y - p.y;
  const float sx = dx * fx;
  const float sy = dy * fy;
  return {origin.x - sx, origin.y - sy};
}

TFloatPoint RotatePoint90(TFloatPoint p, TFloatPoint c) {
  const float dy = p.y - c.y;
  const float dx = p.x - c.x;
  return {c.x - dy, c.y + dx};
}

TFloatPoint MirrorPointX(TFloatPoint p, TFloatPoint c) {
  const float dx = p.x - c.x;
  return {c.x - dx, p.y};
}

TFloatPoint MirrorPointY(TFloatPoint p, TFloatPoint c) {
  const float dy = p.y - c.y;
  return {p.x, c.y - dy};
}

bool SamePoint(TFloatPoint a, TFloatPoint b) {
  return FloatPointToPoint(a) == FloatPointToPoint(b);
}

std::int32_t LogicalToDeviceSize(const gdi::Canvas& canvas, std::int32_t v) {
  // Subtracting the converted origin removes any shift in the mapping and leaves the scaled
  // length; 64 bits keep the difference from overflowing.
  const std::int64_t d =
      std::int64_t(canvas.LPtoDP({v, v}).x) - std::int64_t(canvas.LPtoDP({0, 0}).x);
  return AddSat(0, d);
}

std::int32_t AddSat(std::int32_t a, std::int64_t b) {
  constexpr std::int64_t lo = std::numeric_limits<std::int32_t>::min();
  constexpr std::int64_t hi = std::numeric_limits<std::int32_t>::max();
  // |b| beyond 2^62 cannot occur for the callers (sums of 32-bit values); clamp it anyway.
  b = std::clamp<std::int64_t>(b, -(std::int64_t(1) << 40), std::int64_t(1) << 40);
  // With b limited to 2^40 the 64-bit sum cannot overflow, so the final clamp sees the true value:
  // 2147483647 + 1 stays 2147483647.
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(std::int64_t(a) + b, lo, hi));
}

}  // namespace tarvo
