#pragma once
// Inside the library: the spreadsheet's text on the clipboard. The clipboard's standard text
// format carries it; tests may stand in for the clipboard.

#include <cstddef>
#include <string>

// Clears the clipboard and puts the text; false when the clipboard cannot be opened.
bool ShtClipTextPut(const char* text, std::size_t length);
// The clipboard's text; false when there is none or the clipboard cannot be opened.
bool ShtClipTextGet(std::string& text);

// A stand-in for the clipboard; null restores it.
struct ShtClipHook {
  bool (*put)(const char* text, std::size_t length) = nullptr;
  bool (*get)(std::string& text) = nullptr;
};
ShtClipHook ShtClipHookSet(ShtClipHook hook);
