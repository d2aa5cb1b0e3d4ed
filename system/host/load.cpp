// The library's own start when it is loaded, before any of its functions is called.
#include "system/host/app.h"

namespace {
__attribute__((constructor)) void LibraryLoaded() {
  theApp().InitInstance();
}
}  // namespace
