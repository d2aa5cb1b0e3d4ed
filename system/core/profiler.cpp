/*
 * Prepares a function profiler's tables from the settings and, at exit, turns them into a text
 * report. One State, reached through Prf(), carries the output file name, the call stack, the
 * store of per-function figures and the first few messages. PrfModuleInit rebuilds it and sets on
 * last, when both tables exist. PrfModuleExit writes the report, then resets everything but the
 * messages.
 */
#include "system/core/profiler.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "system/core/filepath.h"
#include "system/core/ini.h"
#include "system/core/seams.h"
#include "system/core/str_bounded.h"
#include "system/core/util.h"

namespace {

// Only the first eight messages are kept, each cut to 71 characters; the trace gets them all.
constexpr std::size_t kMessages = 8;
constexpr std::size_t kMessageLength = 71;
// Bounds for the sizes read from the settings: a value beyond them is brought to the bound.
constexpr long kStackMax = 4096;
constexpr long kStoreMax = 8192;

// An empty name marks an unused slot. Code reading the store bounds the name by its 32 bytes and
// does not count on a terminating zero.
struct Entry {
  char name[32] = {};
  ULONG hits = 0;
  ULONG timeIn = 0;
  ULONG timeTotal = 0;
};

struct State {
  std::string file;
  bool start = true;
  bool on = false;
  std::vector<Entry> stack;
  std::size_t depth = 0;
  std::vector<Entry> store;
  ULONG total = 0;
  std::vector<std::string> messages;
};

State& Prf() {
  static State state;
  return state;
}

template <class... A>
void Message(const char* format, const A&... arguments) {
  // The extra element at the end keeps the array from having zero length when there are no
  // arguments; the count passed on leaves it out.
  const StrPrintArg typed[] = {StrPrintArgOf(arguments)..., StrPrintArg{}};
  char text[1024];
  StrFormatBoundedArgs(text, sizeof text, nullptr, format, typed, sizeof...(A));
  SeamsGet().ModuleTrace("prf", text);
  State& s = Prf();
  if (s.messages.size() < kMessages) s.messages.emplace_back(text, strnlen(text, kMessageLength));
}

// Text that does not start with a number gives the fallback, and the range applies to either. For
// the stack size, "abc" gives 25, "12x" gives 12 and "99999" gives 4096.
long Number(const char* key, const char* fallback, long low, long high) {
  char text[64];
  IniGetString(eIniSettings, "prf", key, fallback, text, sizeof text);
  char* end = nullptr;
  long value = std::strtol(text, &end, 10);
  if (end == text) value = std::strtol(fallback, nullptr, 10);
  return std::clamp(value, low, high);
}

std::string Row(const Entry& e, ULONG total) {
  char line[200];
  // Keeps the division valid when no time was recorded.
  const ULONG base = std::max<ULONG>(total, 1);
  char name[33];
  std::memcpy(name, e.name, 32);
  name[32] = '\0';
  std::snprintf(line, sizeof line, "    %-32s  %5lu       %3lu%%       %3lu%%\n", name,
                static_cast<unsigned long>(e.hits),
                static_cast<unsigned long>(std::uint64_t{e.timeIn} * 100 / base),
                static_cast<unsigned long>(std::uint64_t{e.timeTotal} * 100 / base));
  return line;
}

const char kHeader[] =
    "    Function                           Hits      TimeIn    TimeTotal\n"
    "    --------                           ----      ------    ---------\n";

}  // namespace

// Returns true even when profiling stays off; PrfEnabled and the messages tell the outcome.
bool PrfModuleInit() {
  State& s = Prf();
  s = State{};
  IniGetString(eIniSettings, "prf", "file", "", s.file);
  if (s.file.empty()) {
    Message("No profiling output file specified. Profiling disabled.");
    return true;
  }
  FilePath old(s.file.c_str());
  if (old.FileExists()) old.FileDelete();
  IniGetBool(eIniSettings, "prf", "start", true, s.start);
  const long stack = Number("stack", "25", 1, kStackMax);
  // Rounds down to a multiple of 32 and adds one more block: 200 gives 192 + 32 = 224, and 0 still
  // gives 32.
  const long store = Number("store", "200", 0, kStoreMax) / 32 * 32 + 32;
  try {
    s.stack.resize(static_cast<std::size_t>(stack));
  } catch (const std::bad_alloc&) {
    Message("Unable to initialize profiling stack");
    return true;
  }
  try {
    s.store.resize(static_cast<std::size_t>(store));
  } catch (const std::bad_alloc&) {
    Message("Unable to initialize profiling store");
    // Gives the stack back, so that a failed start reports both sizes as 0.
    s.stack.clear();
    s.stack.shrink_to_fit();
    return true;
  }
  s.on = true;
  return true;
}

void PrfModuleExit() {
  State& s = Prf();
  // Comes before the report is built so that these messages appear in its Errors section.
  if (s.depth >= 1 && s.depth + 1 <= s.stack.size()) {
    Message("PrfIn calls didn't match PrfOut calls.");
    Message("Top most function left was '%s'\n", s.stack[s.depth - 1].name);
  }
  if (!s.file.empty()) {
    std::string report;
    report += "=========================  Lumicad Profile  =========================\n\n\n\n";
    const std::int64_t now = UtlTimeGet();
    char date[100];
    char time[100];
    UtlDate(true, now, date, sizeof date);
    UtlTime(now, time, sizeof time);
    report += std::string("Date: ") + date + "\n";
    report += std::string("Time: ") + time + "\n\n\n";
    report += "Errors\n------\n\n";
    for (const std::string& m : s.messages) report += "     " + m + "\n";
    report += "\n\n";
    // With a file named but no tables, the report still goes out, holding just the date, time and
    // errors.
    if (s.on) {
      // Pointers into the store, valid because it is not resized before the reset below.
      std::vector<const Entry*> used;
      for (const Entry& e : s.store) {
        if (e.name[0] != '\0') used.push_back(&e);
      }
      std::vector<const Entry*> top = used;
      // Stable, so functions with equal times keep their store order.
      std::stable_sort(top.begin(), top.end(),
                       [](const Entry* a, const Entry* b) { return a->timeIn > b->timeIn; });
      if (top.size() > 10) top.resize(10);
      report += "Top 10 TimeIn Functions\n-----------------------\n\n";
      report += kHeader;
      report += "\n";
      for (const Entry* e : top) report += Row(*e, s.total);
      report += "\n\n\nAll Functions\n-------------\n\n";
      report += kHeader;
      report += "\n";
      std::sort(used.begin(), used.end(), [](const Entry* a, const Entry* b) {
        return std::strncmp(a->name, b->name, sizeof a->name) < 0;
      });
      for (const Entry* e : used) report += Row(*e, s.total);
    }
    FilePath path(s.file.c_str());
    if (!path.FileWriteString(report)) {
      // Too late for the report itself; it reaches the trace and, if there is room, the kept
      // messages.
      Message("Unable to open profiling output file '%s'", s.file.c_str());
    }
  }
  // Copied first because the reset clears the originals.
  const std::vector<std::string> messages = s.messages;
  s = State{};
  s.messages = messages;  // kept for whoever asks after the exit
}

bool PrfEnabled() {
  return Prf().on;
}
std::size_t PrfStackSize() {
  return Prf().stack.size();
}
std::size_t PrfStoreSize() {
  return Prf().store.size();
}
std::size_t PrfMessageCount() {
  return Prf().messages.size();
}
std::string PrfMessageGet(std::size_t index) {
  return index < Prf().messages.size() ? Prf().messages[index] : std::string();
}
