/*
 * Routes trace, progress, alert and task calls to one replaceable Seams object. SeamsGet gives the
 * installed object, or a shared default while none is set; the default bodies do nothing or give
 * an empty answer, except MsgAlert, which writes to stderr. The Args functions format their text
 * first and then call whichever object is current.
 */
#include "system/core/seams.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>

#include "system/core/str_bounded.h"

void Seams::ModuleTrace(const char*, const char*) {}

bool Seams::ProgressText(const char*) {
  return false;
}

void Seams::ProgressPercent(LONG, LONG) {}

char* Seams::TskResStr(TskKovaModule*, SHORT) {
  return nullptr;
}

int Seams::MsgAlert(int, int, SHORT, const char* title, const char* text) {
  // Nothing can show a box yet; an error must not vanish.
  std::fprintf(stderr, "%s: %s\n", title ? title : "", text ? text : "");
  return 0;
}

bool Seams::TskErrHandler(TskKovaModule*) {
  return false;
}

const char* Seams::TskKovaName(TskKovaModule*) {
  return "";
}

void Seams::TskIdleEnable() {}

void Seams::TskIdleDisable() {}

namespace {

// Built on first use, so a call made during static initialization already finds it.
Seams& Defaults() {
  static Seams defaults;
  return defaults;
}

// Worker threads of modules may trace; the pointer itself is read atomically.
std::atomic<Seams*> installed{nullptr};

}  // namespace

Seams& SeamsGet() {
  Seams* s = installed.load(std::memory_order_acquire);
  return s ? *s : Defaults();
}

// Returns the object installed before, so a caller can put it back; null returns to the defaults.
// Nothing is deleted here.
Seams* SeamsSet(Seams* seams) {
  return installed.exchange(seams, std::memory_order_acq_rel);
}

void ModuleTraceArgs(const char* tag, const char* format, const StrPrintArg* arguments,
                     std::size_t count) {
  char text[1024];
  StrFormatBoundedArgs(text, sizeof text, nullptr, format, arguments, count);
  SeamsGet().ModuleTrace(tag, text);
}

int MsgAlertArgs(int icon, int buttons, SHORT defaultButton, const char* title, const char* format,
                 const StrPrintArg* arguments, std::size_t count) {
  char text[1024];
  StrFormatBoundedArgs(text, sizeof text, nullptr, format, arguments, count);
  return SeamsGet().MsgAlert(icon, buttons, defaultButton, title, text);
}
