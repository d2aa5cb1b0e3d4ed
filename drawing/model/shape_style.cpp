/*
 * Sets a canvas's pen and brush from an element, then adjusts them for selection and drag
 * feedback.
 */
#include "drawing/model/shape_style.h"

namespace tarvo {

void ApplyOutlineFillStyle(const TElement& e, gdi::Canvas& canvas) {
  e.ApplyPenBrush(canvas.pen, canvas.brush);
  if (e.Selected) {
    canvas.pen.color = SelectedColor;
    if (canvas.brush.color != White) canvas.brush.color = SelectedColor;
  }
  // Follows the selection colours, so the substitute outline is black even when selected.
  if (canvas.pen.mode == gdi::pmNotXor && canvas.pen.style == gdi::psClear) {
    canvas.pen.style = gdi::psDot;
    canvas.pen.width = 1;
    canvas.pen.color = 0;
  }
  ApplyFeedbackMode(canvas);
}

}  // namespace tarvo
