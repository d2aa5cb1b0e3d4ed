// A loadable module that uses the library only through its exported interface.

#include <cstring>

#include "system/core/str.h"

extern "C" __attribute__((visibility("default"))) int LqTestModuleRun(char* out, int capacity) {
  // Strings: a numbered name incremented and formatted with a length-byte string.
  char name[8];
  StrAssign("R9", 2, name, sizeof name);
  StrIncName(name, sizeof name, 1, false);
  unsigned char pas[16];
  StrMod2Pas("module", 16, pas, sizeof pas);
  char text[64];
  int n = Strsprintf(text, "%s|%-4p|%#06x|%c", name, pas, 255, '!');
  if (n < 0 || n > capacity) return -1;
  StrAssign(text, sizeof text, out, static_cast<SHORT>(capacity));
  return StrCompareName("R2", 2, name, sizeof name, false);
}
