/*
 * Draws the pin label with an optional frame in the text's colour, and stores the pin name after
 * the base text record, so reading must follow the same order.
 */
#include "drawing/model/pinlabel.h"

namespace tarvo {

TKontakt::TKontakt() : TText(ekKontakt) {
  Font.height = 18;
}

void TKontakt::DrawContent(gdi::Canvas& canvas, gdi::Point p) {
  // With a clear brush the frame does not paint over what lies beneath.
  canvas.brush.style = gdi::bsClear;
  if (Framed) {
    canvas.pen.style = gdi::psSolid;
    canvas.pen.width = 0;
    canvas.pen.color = canvas.font.color;
    const gdi::Rect r = TextExtentRect(canvas);
    canvas.Rectangle(r.left, r.top, r.right, r.bottom);
  }
  DrawTextAt(canvas, p.x, p.y, Text);
  canvas.brush.style = gdi::bsSolid;
}

void TKontakt::SaveToStream(vcl::TStream& s) {
  TText::SaveToStream(s);
  WriteShortString(s, PinName);
}

void TKontakt::LoadFromStream(vcl::TStream& s) {
  TText::LoadFromStream(s);
  PinName = ReadShortString(s, "a pin name");
}

}  // namespace tarvo
