// The handlers the widget and the library view call, until the mouse handling defines them: the
// page ignores the mouse and accepts no drop. Delete each here where it is defined.
#include "drawing/editor/editor.h"

namespace tarvo {

void TEditor::DblClick() {
  vcl::TPaintBox::DblClick();
}

}  // namespace tarvo
