#include "system/core/err.h"

#include <cstdarg>
#include <string>

#include "system/core/seams.h"
#include "system/core/str_bounded.h"

namespace {

struct ErrRecord {
  bool set = false;
  TskKovaModule* module = nullptr;
  LONG number = 0;
  LONG location = 0;
  void* reference = nullptr;
};

ErrRecord pending;
ErrRecord immediate;
bool reporting = false;

// Alert values of the message box.
constexpr int kIconNone = 2;
constexpr int kIconWarning = 1;
constexpr int kButtonsOk = 11;
constexpr SHORT kDefaultFirst = 1;

// Alert and trace texts go through the library's own print engine, so every conversion a module
// may use in them (%p, %r) means what it means everywhere else.
template <class... A>
std::string Format(const char* format, const A&... arguments) {
  char buf[1024];
  const StrPrintArg typed[] = {StrPrintArgOf(arguments)..., StrPrintArg{}};
  const int n = StrFormatBoundedArgs(buf, sizeof buf, nullptr, format, typed, sizeof...(A));
  return n > 0 ? std::string(buf) : std::string();
}

const char* ModuleName(TskKovaModule* module) {
  if (!module) return "";
  const char* name = SeamsGet().TskKovaName(module);
  return name ? name : "";
}

// One line to the module trace: the label ("Set:", "Set(*):", ...), then the record after the
// same four blanks whatever the label.
void TraceRecord(const char* label, const ErrRecord& r) {
  const std::string line = Format(
      "%s    Mod: '%s'  Num: 0x%lx (%ld)  Loc: 0x%lx (%ld)  Ref: 0x%lx (%ld)", label,
      ModuleName(r.module), r.number, r.number, r.location, r.location, r.reference, r.reference);
  SeamsGet().ModuleTrace("Err", line.c_str());
}

void Report(const ErrRecord r) {
  Seams& seams = SeamsGet();
  if (r.module && seams.TskErrHandler(r.module)) return;
  const char* name = ModuleName(r.module);
  // A 32-bit value shows its 32 bits in hexadecimal (the typed print reads it in its own width); a
  // reference is shown whole.
  if (r.number == kErrOutOfMemory) {
    const std::string text = Format(
        "Unable to complete operation as system memory has been exhausted. Kova Module '%s'  "
        "Location 0x%lx (%ld)  Reference 0x%lx (%ld)",
        name, r.location, r.location, r.reference, r.reference);
    seams.MsgAlert(kIconNone, kButtonsOk, kDefaultFirst, "Out of Memory", text.c_str());
  } else if (r.number == kErrLowMemory) {
    seams.MsgAlert(kIconWarning, kButtonsOk, kDefaultFirst, "Low Memory",
                   "Available memory is getting low.");
  } else {
    const std::string text = Format(
        "Unknown error occurred. Kova Module '%s'  Location 0x%lx (%ld)  Reference 0x%lx (%ld)",
        name, r.location, r.location, r.reference, r.reference);
    seams.MsgAlert(kIconWarning, kButtonsOk, kDefaultFirst, "Internal Error", text.c_str());
  }
}

// Runs on every way out of a report, so that a throwing handler or alert cannot leave the
// records stuck.
template <typename F>
struct OnExit {
  F f;
  ~OnExit() { f(); }
};
template <typename F>
OnExit(F) -> OnExit<F>;

}  // namespace

bool ErrSet(TskKovaModule* module, LONG number, LONG location, void* reference) {
  const bool wasPending = pending.set;
  const ErrRecord r{true, module, number, location, reference};
  TraceRecord(wasPending ? "Set(*):" : "Set:", r);
  if (!wasPending) pending = r;
  return wasPending;
}

bool ErrOverride(TskKovaModule* module, LONG number, LONG location, void* reference) {
  const bool wasPending = pending.set;
  pending = {true, module, number, location, reference};
  TraceRecord(wasPending ? "Ovr(*):" : "Ovr:", pending);
  return wasPending;
}

bool ErrImmediate(TskKovaModule* module, LONG number, LONG location, void* reference) {
  immediate = {true, module, number, location, reference};
  TraceRecord("Imm:", immediate);
  OnExit done{[] { immediate.set = false; }};
  Report(immediate);
  return true;
}

bool ErrIfNull(TskKovaModule* module, const void* pointer, LONG location, void* reference) {
  if (pointer) return false;
  ErrSet(module, kErrOutOfMemory, location, reference);
  return true;
}

bool ErrGet(TskKovaModule** module, LONG* number, LONG* location, void** reference) {
  const ErrRecord& r = immediate.set ? immediate : pending;
  if (module) *module = r.module;
  if (number) *number = r.number;
  if (location) *location = r.location;
  if (reference) *reference = r.reference;
  return r.set;
}

bool ErrReport() {
  if (!pending.set) return false;
  if (reporting) return true;
  reporting = true;
  OnExit done{[] {
    pending.set = false;
    reporting = false;
  }};
  TraceRecord("Error Report:", pending);
  Report(pending);
  return true;
}
