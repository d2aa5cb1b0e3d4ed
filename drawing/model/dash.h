#pragma once
#include <cstdint>
#include <span>

#include "drawing/model/geometry.h"
#include "platform/gdi/canvas.h"

// The dash patterns of polylines, drawn in device pixels with piece lengths proportional to the
// pen's device width, so a pattern keeps its look at every zoom. The canvas pen is set up by the
// caller (colour, mode). Both routines leave the canvas in pixel mapping; the caller restores its
// mapping (the element fires OnSetupCanvas). A pattern other than 1 to 4 draws solid.
namespace tarvo {

// Gaps left empty; dashes in the pen's colour.
void DrawPatternGaps(gdi::Canvas& canvas, std::span<const TFloatPoint> points,
                     std::int32_t penWidth, std::uint8_t pattern);

// Dashes in the pen's colour, gaps in the second colour.
void DrawPatternTwoColour(gdi::Canvas& canvas, std::span<const TFloatPoint> points,
                          std::int32_t penWidth, gdi::Color secondColor, std::uint8_t pattern);

}  // namespace tarvo
