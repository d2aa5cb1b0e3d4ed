#pragma once
#include <functional>

namespace tarvo {

// Whether the Shift key is held down at this moment. Element operations that depend on the
// keyboard (a text keeps its orientation while Shift is held as it is rotated) ask here, so
// that tests can set the answer.
bool ShiftDown();

// Replaces the source of ShiftDown; an empty function puts the default back, which asks the
// window system (false while no GUI application runs).
void SetShiftStateSource(std::function<bool()> source);

}  // namespace tarvo
