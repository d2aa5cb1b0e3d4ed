#pragma once
// Formatted print into a buffer of known capacity, for the library's own callers that format into
// fixed buffers (alerts, titles, progress texts, traces). Internal: not part of the exported
// interface. Same conversions and argument rules as Strsprintf: C++ callers reach the typed
// engine through the template, the va_list forms keep the C rule of str.h.

#include <cstdarg>
#include <cstddef>

#include "system/core/str.h"

// Stores at most capacity - 1 characters and always a terminator (when capacity > 0). Returns the
// characters stored plus one, 0 for a capacity of 0, or -1 for an unknown conversion (the output
// made so far stays, terminated). Sets the truncation flag when characters were cut, clears it
// when none were.
int StrsnprintfArgs(char* buffer, std::size_t capacity, const char* format,
                    const StrPrintArg* arguments, std::size_t count);
template <class... A>
int Strsnprintf(char* buffer, std::size_t capacity, const char* format, const A&... arguments) {
  const StrPrintArg typed[] = {StrPrintArgOf(arguments)..., StrPrintArg{}};
  return StrsnprintfArgs(buffer, capacity, format, typed, sizeof...(A));
}
int Strvsnprintf(char* buffer, std::size_t capacity, const char* format, va_list arguments);

// The same without touching the truncation flag: `cut` (may be null) tells whether characters were
// cut. For formatting that happens beside a caller's string work, such as a trace line.
int StrFormatBoundedArgs(char* buffer, std::size_t capacity, bool* cut, const char* format,
                         const StrPrintArg* arguments, std::size_t count);
int StrFormatBounded(char* buffer, std::size_t capacity, bool* cut, const char* format,
                     va_list arguments);
