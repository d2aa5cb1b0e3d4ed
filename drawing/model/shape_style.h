#pragma once
#include "drawing/model/element.h"

namespace tarvo {

// Pen and brush of the closed shapes with an outline and a fill (ellipse, rectangle, polygon): the
// element's attributes; magenta when selected (a white fill stays white); in drag feedback a
// shape without outline gets a dotted black one so that it stays visible, and the inverting pen
// on devices with fewer than 9 bits per pixel.
void ApplyOutlineFillStyle(const TElement& e, gdi::Canvas& canvas);

}  // namespace tarvo
