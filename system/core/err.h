#pragma once
// The pending error: operations record what went wrong and return a failure value; the next idle
// call reports it through the owning module's error handler or a standard alert. The first error
// since the last report wins, so the report names the cause rather than its consequences.

#include "system/core/export.h"
#include "system/core/types.h"

// Error numbers with a meaning of their own; any other number is the module's internal error.
inline constexpr LONG kErrOutOfMemory = -2;
inline constexpr LONG kErrLowMemory = -1;

// Records the error unless one is pending. True when one was pending (the new one is dropped).
LQ_API bool ErrSet(TskKovaModule* module, LONG number, LONG location, void* reference);
// Records the error in place of any pending one. True when one was pending.
LQ_API bool ErrOverride(TskKovaModule* module, LONG number, LONG location, void* reference);
// Reports the error at once, leaving the pending one alone. True.
LQ_API bool ErrImmediate(TskKovaModule* module, LONG number, LONG location, void* reference);
// Records "out of memory" when the pointer is null. True when it was null.
LQ_API bool ErrIfNull(TskKovaModule* module, const void* pointer, LONG location, void* reference);
// The error being reported at once while ErrImmediate runs, otherwise the pending one; any out
// pointer may be null. Returns whether that record is set.
LQ_API bool ErrGet(TskKovaModule** module, LONG* number, LONG* location, void** reference);
// Reports the pending error and clears it. True when one was pending, also when the report was
// skipped because another report is in progress.
LQ_API bool ErrReport();
