#pragma once
#include <cstdint>

#include "platform/gdi/types.h"

namespace gdi {
class Canvas;
}

namespace tarvo {

// Drawing coordinates: single-precision floats in tenths of a millimetre, y growing downwards.
struct TFloatPoint {
  float x = 0;
  float y = 0;
  friend bool operator==(const TFloatPoint&, const TFloatPoint&) = default;
};

struct TFloatRect {
  float x1 = 0;
  float y1 = 0;
  float x2 = 0;
  float y2 = 0;
  friend bool operator==(const TFloatRect&, const TFloatRect&) = default;
};

// Each coordinate rounded half to even, saturating.
gdi::Point FloatPointToPoint(TFloatPoint p);
gdi::Rect FloatRectToRect(const TFloatRect& r);

// Swap x when x2 < x1 and y when y2 < y1.
TFloatRect NormalizeFloatRect(TFloatRect r);
gdi::Rect NormalizeRect(gdi::Rect r);

// (ox - (ox - px)·fx, oy - (oy - py)·fy), every intermediate in single precision.
TFloatPoint ScalePoint(TFloatPoint p, TFloatPoint origin, float fx, float fy);
// A quarter turn clockwise on the screen: a point right of the centre moves below it.
TFloatPoint RotatePoint90(TFloatPoint p, TFloatPoint centre);
// About the vertical line through the centre (x changes).
TFloatPoint MirrorPointX(TFloatPoint p, TFloatPoint centre);
// About the horizontal line through the centre (y changes).
TFloatPoint MirrorPointY(TFloatPoint p, TFloatPoint centre);

// Both points round to the same integer point.
bool SamePoint(TFloatPoint a, TFloatPoint b);

// Device x of the logical point (v, v) minus device x of the logical origin.
std::int32_t LogicalToDeviceSize(const gdi::Canvas& canvas, std::int32_t v);

// Integer point arithmetic that saturates instead of overflowing (coordinates may come from files).
std::int32_t AddSat(std::int32_t a, std::int64_t b);
inline gdi::Point OffsetPoint(gdi::Point p, std::int64_t dx, std::int64_t dy) {
  return {AddSat(p.x, dx), AddSat(p.y, dy)};
}

}  // namespace tarvo
