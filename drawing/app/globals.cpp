/*
 * Resets capture and both presets as a whole, dropping earlier choices.
 */
#include "drawing/app/globals.h"

namespace tarvo {

void SetProgramStartValues() {
  GridCapture = true;
  AngleCapture = 45;
  LineDefault = TLineDefault{};
  FillDefault = TFillDefault{};
}

}  // namespace tarvo
