#pragma once
// The drawing tools' steps, which the mouse handlers call at their places (editor_mouse.cpp).
#include "drawing/editor/editor.h"

namespace tarvo::tools {

// The snapped drawing point of a mouse position in client pixels.
TFloatPoint SnappedPoint(TEditor& ed, int x, int y);

// Left press in every tool but select and place.
void Press(TEditor& ed, vcl::TShiftState shift, int x, int y);
// The element being dragged out by the rectangle, ellipse, text block or regular-polygon tool
// (the last element, while the button is down); null otherwise.
TElement* DraggedOut(TEditor& ed);
// The rubber band's corners in the regular-polygon tool: the snapped press point and the
// snapped mouse point made a square.
void RegularPolygonBand(TEditor& ed, int x, int y);
// The tools' part of a mouse move: the element under construction follows the mouse and the
// cross-hair follows the snapped point.
void Move(TEditor& ed, vcl::TShiftState shift, int x, int y);
// Left release in the rectangle, ellipse, text block and regular-polygon tools.
void Release(TEditor& ed);
// Left and right release of the zoom tool.
void ZoomRelease(TEditor& ed, int x, int y);
void ZoomOutRelease(TEditor& ed, int x, int y);
// A right click while a polyline or polygon is under construction ends it.
void FinishChain(TEditor& ed);

// The square rule: b moves so that a and b span a square whose side is the larger extent.
TFloatPoint SquareCorner(TFloatPoint a, TFloatPoint b);

}  // namespace tarvo::tools
