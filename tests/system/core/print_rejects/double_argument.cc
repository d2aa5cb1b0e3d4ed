// Must not compile: the library's print has no floating-point conversion, and the type-safe front
// end says so instead of passing the value to the C form.
#include "system/core/str.h"

int PrintsADouble(char* buffer) {
  return Strsprintf(buffer, "%d", 1.5);
}
