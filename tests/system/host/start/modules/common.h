#pragma once
// What the test modules share: a log in the working folder (the program folder) that the test
// reads afterwards, and switches that the test sets by creating files there.

#include <sys/stat.h>
#include <cstdio>

#include "system/host/module.h"
#include "system/host/services.h"

inline void Log(const char* module, const char* what) {
  if (std::FILE* f = std::fopen("host_log.txt", "a")) {
    std::fprintf(f, "%s %s\n", module, what);
    std::fclose(f);
  }
}

inline bool Switch(const char* name) {
  struct stat st {};
  return ::stat(name, &st) == 0;
}

// A module that logs every call of the contract.
class LoggingModule : public TskKovaModule {
 public:
  LoggingModule(eTskKovaModule& status, const char* name, bool awaken)
      : TskKovaModule(status, name, awaken, true), name_(name) {}
  ~LoggingModule() override { Log(name_, "deleted"); }
  bool TskInit1() override { return Phase("init1"); }
  bool TskInit2() override { return Phase("init2"); }
  bool TskInit3() override { return Phase("init3"); }
  bool TskInit4() override { return Phase("init4"); }
  void TskSuspend() override { Log(name_, "suspend"); }
  void TskResume() override { Log(name_, "resume"); }
  bool TskQuitRequest() override {
    const bool refuse = Refuses();
    Log(name_, refuse ? "quit-request refused" : "quit-request");
    return !refuse;
  }
  void TskQuitDo() override { Log(name_, "quit-do"); }
  void TskWakeUp() override { Log(name_, "wake-up"); }

 protected:
  virtual bool Phase(const char* phase) {
    Log(name_, phase);
    return true;
  }
  virtual bool Refuses() { return false; }
  const char* name_;
};
