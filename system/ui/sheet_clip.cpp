/*
 * Routes the spreadsheet's clipboard text through a replaceable pair of functions; without a hook,
 * putting and getting both report failure.
 */
#include "system/ui/sheet_clip.h"

namespace {
ShtClipHook gHook;
}

ShtClipHook ShtClipHookSet(ShtClipHook hook) {
  ShtClipHook old = gHook;
  gHook = hook;
  return old;
}

bool ShtClipTextPut(const char* text, std::size_t length) {
  if (gHook.put) return gHook.put(text, length);
  return false;  // no clipboard in this build
}

bool ShtClipTextGet(std::string& text) {
  if (gHook.get) return gHook.get(text);
  text.clear();
  return false;
}
