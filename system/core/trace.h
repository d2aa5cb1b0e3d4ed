#pragma once
// The trace ring: traced functions store 32-bit codes at entry, at notable steps and at exit; the
// last 256 are kept and written to the error log when something goes wrong (ERR, a caught
// exception, the chosen log code) and at exit, while error logging is on.

#include <cstdint>
#include <ctime>

#include "system/core/export.h"

enum eErrorLevel : std::uint32_t {
  eErrorLevelLow = 0,
  eErrorLevelMedium = 1,
  eErrorLevelSevere = 2,
};

// Layout of a trace code: bits 0-11 location, 12-17 source file, 18-23 module, bit 24 set when an
// extra value follows, bits 28-31 the error level. Each field is cut to its width so that a wrong
// argument cannot spill into its neighbours.
constexpr std::uint32_t TracePackedCode(std::uint32_t level, std::uint32_t module,
                                        std::uint32_t file, std::uint32_t location,
                                        bool extra = false) {
  return (location & 0xFFFu) | (file & 0x3Fu) << 12 | (module & 0x3Fu) << 18 |
         (extra ? 1u : 0u) << 24 | (level & 0xFu) << 28;
}
constexpr std::uint32_t TraceCodeLevel(std::uint32_t code) {
  return code >> 28;
}

// The name the error log has in the working folder (the program folder).
inline constexpr const char kTraceLogFile[] = "lq_error_log.txt";
inline constexpr int kTraceRingSize = 256;

// Clears the ring, its counter and the last value.
LQ_API void TraceInit();
LQ_API void TraceData(std::uint32_t value);
// Stores the code; when it is the log code, dumps the ring (no title).
LQ_API void TraceCode(std::uint32_t code);
LQ_API std::uint32_t LastTrace();
// Appends the ring, oldest entry first, to the error log while logging is on.
LQ_API void TraceDump(const char* title);
LQ_API void TraceNote(const char* text);
// One line: first, second, newline (while logging is on).
LQ_API void TraceNote(const char* first, const char* second);
// The note after the local time as "Mon dd, yyyy - hh:mm:ss - " (month names are English).
LQ_API void TraceNoteDate(const char* text);
// Shows the text in a message box (as text, never as a format) and dumps the ring under it.
LQ_API void TraceException(const char* text);

// An internal fault: traces the packed code, the extra value and 0, dumps the ring under the
// library's string stringId (or "Error dump module %x file %x loc %x") and keeps the most severe
// fault for the next idle call.
LQ_API void ERR(eErrorLevel level, std::uint32_t module, std::uint32_t file, std::uint32_t location,
                void* extra, int stringId);

// Not exported: the diagnostics dialog and the application's idle processing are inside the
// library, and a module has no business switching the log or taking the deferred fault.
//
// Error logging and the code that triggers a dump, set by the diagnostics dialog; not saved.
bool TraceLoggingGet();
void TraceLoggingSet(bool on);
std::uint32_t TraceLogCodeGet();
void TraceLogCodeSet(std::uint32_t code);
// Deletes the error log.
void TraceLogClear();

// The fault ERR keeps for the next idle call: the packed code without the extra flag (0 = none)
// and the extra value. Returns whether one is pending.
bool TraceDeferredGet(std::uint32_t& code, std::uint32_t& extra);
void TraceDeferredClear();

// The clock of the dated notes (std::time by default; null restores it), for tests.
void TraceClockSet(std::time_t (*clock)());
