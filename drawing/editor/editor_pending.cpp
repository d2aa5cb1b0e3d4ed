// The handlers the widget and the library view call, until the mouse handling defines them: the
// page ignores the mouse and accepts no drop. Delete each here where it is defined.
#include <stdexcept>

#include "drawing/editor/editor.h"

namespace tarvo {

void TEditor::MouseDown(vcl::TMouseButton button, vcl::TShiftState shift, int x, int y) {
  vcl::TPaintBox::MouseDown(button, shift, x, y);
}

void TEditor::MouseMove(vcl::TShiftState shift, int x, int y) {
  vcl::TPaintBox::MouseMove(shift, x, y);
}

void TEditor::MouseUp(vcl::TMouseButton button, vcl::TShiftState shift, int x, int y) {
  vcl::TPaintBox::MouseUp(button, shift, x, y);
}

void TEditor::DblClick() {
  vcl::TPaintBox::DblClick();
}

void TEditor::DragOver(QObject*, int, int, vcl::TDragState, bool& accept) {
  accept = false;
}

void TEditor::HideFeedback() {
  // Nothing draws a drag outline yet; one that is marked shown cannot be erased here.
  if (MoveOutlineShown || NodeOutlineShown || ScaleOutlineShown || NewOutlineShown ||
      Selector.Shown || RefMarkerGrabbed || GrabbedVGuide >= 0 || GrabbedHGuide >= 0)
    throw std::logic_error("TEditor::HideFeedback: drag outlines are not built");
  if (CrossHair.Shown) {
    SetupCanvas();
    CrossHair.Draw(Canvas());
    CrossHair.Shown = false;
  }
}

}  // namespace tarvo
