#pragma once
// The font dialog: starts from a font description and, on OK, takes the chosen face, size, bold
// and italic into it. Rotation, opacity and colours stay.

#include "system/core/export.h"
#include "system/ui/winfont.h"

// True when the user confirmed; false, and the font unchanged, for a cancel or a null font.
LQ_API bool DlgFont(WinFont* font);
