#pragma once
#include "drawing/model/geometry.h"
#include "platform/vcl/stream.h"

// The rectangle that holds the ellipse, the rectangle, the text block and the bitmap: how it
// moves, scales, turns and mirrors, and how it is stored.
namespace tarvo {

TFloatRect OffsetFloatRect(const TFloatRect& r, TFloatPoint d);

// Both corners with ScalePoint; no minimum size.
TFloatRect ScaleFloatRect(const TFloatRect& r, TFloatPoint origin, float fx, float fy);
// x2 := x2 + 1 when x1 equals x2, y2 := y2 + 1 when y1 equals y2.
TFloatRect KeepOneUnit(TFloatRect r);

// A point transformation about a centre: RotatePoint90, MirrorPointX or MirrorPointY.
using TPointTransform = TFloatPoint (*)(TFloatPoint p, TFloatPoint centre);
// Both corners transformed about the centre, then normalised.
TFloatRect TransformFloatRect(const TFloatRect& r, TFloatPoint centre, TPointTransform transform);

// x1, y1, x2, y2 as floats; reading rejects coordinates that are not numbers.
void WriteFloatRect(vcl::TStream& s, const TFloatRect& r);
TFloatRect ReadFloatRect(vcl::TStream& s);

}  // namespace tarvo
