#pragma once
// Inside the library: the in-place edit over a spreadsheet cell. `create` opens an edit over the
// cell's rectangle with its text and a character limit (false: no edit); `destroy` closes it, and
// the edit reports its text through the sheet's WinEditTextInRectDone as it closes.

#include "system/core/types.h"

class ShtSheet;

struct ShtEditHook {
  bool (*create)(ShtSheet* sheet, const LRCT& rect, bool multiLine, const char* text, int length,
                 int limit) = nullptr;
  void (*destroy)(ShtSheet* sheet) = nullptr;
};
ShtEditHook ShtEditHookSet(ShtEditHook hook);
