#include "system/core/trace.h"

#include "system/core/seams.h"

#include <cstdio>
#include <ctime>
#include <iomanip>
#include <locale>
#include <sstream>
#include <string>

namespace {

std::uint32_t ring[kTraceRingSize];
std::uint32_t counter = 0;  // every value ever stored; the next slot is counter mod 256
std::uint32_t lastValue = 0;

bool logging = false;
std::uint32_t logCode = 0;

std::uint32_t deferredCode = 0;
std::uint32_t deferredExtra = 0;
std::time_t (*noteClock)() = nullptr;  // the dated notes' clock; null: std::time

// Appends the text to the error log in one write; skipped while logging is off or when the file
// cannot be opened (tracing never fails).
void AppendToLog(const std::string& text) {
  if (!logging) return;
  std::FILE* f = std::fopen(kTraceLogFile, "a");
  if (!f) return;
  std::fwrite(text.data(), 1, text.size(), f);
  std::fclose(f);
}

}  // namespace

void TraceInit() {
  for (auto& v : ring) v = 0;
  counter = 0;
  lastValue = 0;
}

void TraceData(std::uint32_t value) {
  ring[counter % kTraceRingSize] = value;
  ++counter;
  lastValue = value;
}

void TraceCode(std::uint32_t code) {
  TraceData(code);
  if (code == logCode) TraceDump(nullptr);
}

std::uint32_t LastTrace() {
  return lastValue;
}

void TraceDump(const char* title) {
  if (!logging) return;
  std::string out;
  out.reserve(32 * 72 + 64);
  char buf[32];
  std::snprintf(buf, sizeof buf, "$STARTDUMP(%x)", static_cast<unsigned>(counter));
  out += buf;
  if (title && *title) {
    out += ' ';
    out += title;
  }
  out += '\n';
  const std::uint32_t start = counter % kTraceRingSize;
  for (int i = 0; i < kTraceRingSize; ++i) {
    std::snprintf(buf, sizeof buf, "%08x",
                  static_cast<unsigned>(ring[(start + i) % kTraceRingSize]));
    out += buf;
    out += (i % 8 == 7) ? '\n' : ' ';
  }
  out += "$ENDDUMP\n";
  AppendToLog(out);
}

void TraceNote(const char* text) {
  TraceNote(text, "");
}

void TraceNote(const char* first, const char* second) {
  if (!logging) return;
  std::string line = first ? first : "";
  line += second ? second : "";
  line += '\n';
  AppendToLog(line);
}

void TraceNoteDate(const char* text) {
  if (!logging) return;
  const std::time_t now = noteClock ? noteClock() : std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // The classic locale keeps the month names and digits the same whatever the user's locale is.
  std::ostringstream stamp;
  stamp.imbue(std::locale::classic());
  stamp << std::put_time(&local, "%b %d, %Y - %H:%M:%S - ");
  TraceNote(stamp.str().c_str(), text);
}

void TraceException(const char* text) {
  // The text goes to the box as it is: an exception's message may hold a '%'.
  try {
    SeamsGet().MsgAlert(2 /* no icon */, 11 /* OK */, 1, "Exception",
                        text ? text : "Undefined exception");
  } catch (...) {
    // Reporting a fault must not raise another one; the dump below still records it.
  }
  TraceDump(text);
}

void ERR(eErrorLevel level, std::uint32_t module, std::uint32_t file, std::uint32_t location,
         void* extra, int stringId) {
  // The parts are combined as they come, without masking: callers keep each within its field,
  // and a part that is too wide shows in the code and the dump rather than being cut unseen.
  const std::uint32_t fields = location | file << 12 | module << 18 | std::uint32_t(level) << 28;
  const std::uint32_t code = fields | (extra != nullptr ? 1u : 0u) << 24;
  // The ring holds 32 bits; of a pointer that is its low half.
  const auto extraValue = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(extra));
  TraceCode(code);
  TraceData(extraValue);
  TraceData(0);

  std::string text;
  if (stringId > 0 && stringId <= 0x7FFF) {
    if (char* s = SeamsGet().TskResStr(nullptr, static_cast<SHORT>(stringId))) {
      text = s;
      delete[] s;
    }
  }
  if (text.empty()) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "Error dump module %x file %x loc %x", module, file, location);
    text = buf;
  }
  TraceDump(text.c_str());

  // The most severe fault waits for the idle call; one of the same level replaces it.
  if (TraceCodeLevel(code) >= TraceCodeLevel(deferredCode)) {
    deferredCode = fields;
    deferredExtra = extraValue;
  }
}

bool TraceLoggingGet() {
  return logging;
}
void TraceLoggingSet(bool on) {
  logging = on;
}
std::uint32_t TraceLogCodeGet() {
  return logCode;
}
void TraceLogCodeSet(std::uint32_t code) {
  logCode = code;
}

void TraceLogClear() {
  std::remove(kTraceLogFile);
}

bool TraceDeferredGet(std::uint32_t& code, std::uint32_t& extra) {
  code = deferredCode;
  extra = deferredExtra;
  return deferredCode != 0;
}

void TraceDeferredClear() {
  deferredCode = 0;
  deferredExtra = 0;
}

void TraceClockSet(std::time_t (*c)()) {
  noteClock = c;
}
